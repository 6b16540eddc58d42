#include "framework/src/state/saved_state.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "framework/src/state/float_text.h"

namespace framework::state {
namespace {

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out.push_back(hex[u >> 4]);
                out.push_back(hex[u & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void append_value(std::string& out, const SavedValue& v) {
    switch (v.kind) {
    case SavedValue::Kind::F32: {
        out += "{\"f32\":";
        const auto text = v.f32 ? float_text(*v.f32) : std::nullopt;
        out += text ? *text : "null";
        break;
    }
    case SavedValue::Kind::I32:
        out += "{\"i32\":";
        out += std::to_string(v.i32);
        break;
    case SavedValue::Kind::Bool:
        out += "{\"bool\":";
        out += v.boolean ? "true" : "false";
        break;
    case SavedValue::Kind::String:
        out += "{\"string\":";
        append_json_string(out, v.string);
        break;
    }
    out.push_back('}');
}

using json = nlohmann::json;

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// A JSON number as a 32-bit float; empty when it lies past the float range, since
// converting such a double would be undefined and the value could never be held anyway.
std::optional<float> to_f32(const json& n) {
    const double d = n.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

bool parse_value(json& j, SavedValue& out, std::string* error) {
    if (!j.is_object() || j.size() != 1) return fail(error, "a parameter value must be an object with one member");
    const auto first = j.begin();
    const std::string& name = first.key();
    json& value = first.value();
    if (name == "f32") {
        if (value.is_null()) {
            out = SavedValue{SavedValue::Kind::F32, std::nullopt, 0, false, {}};
        } else if (value.is_number()) {
            out = SavedValue{SavedValue::Kind::F32, to_f32(value), 0, false, {}};
        } else {
            return fail(error, "an \"f32\" value must be a number");
        }
    } else if (name == "i32") {
        std::int64_t v = 0;
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return fail(error, "an \"i32\" value is out of range");
            }
            v = static_cast<std::int64_t>(u);
        } else if (value.is_number_integer()) {
            v = value.get<std::int64_t>();
        } else {
            return fail(error, "an \"i32\" value must be an integer");
        }
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            return fail(error, "an \"i32\" value is out of range");
        }
        out = SavedValue::of_i32(static_cast<std::int32_t>(v));
    } else if (name == "bool") {
        if (!value.is_boolean()) return fail(error, "a \"bool\" value must be true or false");
        out = SavedValue::of_bool(value.get<bool>());
    } else if (name == "string") {
        if (!value.is_string()) return fail(error, "a \"string\" value must be a string");
        out = SavedValue::of_string(std::move(value.get_ref<std::string&>()));
    } else {
        return fail(error, "unknown parameter value kind");
    }
    return true;
}

}  // namespace

std::string write_state_json(const SavedState& state) {
    std::string out = "{\"version\":";
    append_json_string(out, state.version);
    out += ",\"params\":{";
    bool first = true;
    for (const auto& [id, value] : state.params) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, id);
        out.push_back(':');
        append_value(out, value);
    }
    out += "},\"fields\":{";
    first = true;
    for (const auto& [key, value] : state.fields) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, key);
        out.push_back(':');
        append_json_string(out, value);
    }
    out += "}}";
    return out;
}

std::optional<SavedState> parse_state_json(std::string_view text, std::string* error) {
    // Strings are moved out of the parsed tree rather than copied: a large state then holds its
    // text once more at most.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        fail(error, "the state is not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        fail(error, "the state is not a JSON object");
        return std::nullopt;
    }
    SavedState state;
    if (const auto it = root.find("version"); it != root.end()) {
        if (!it->is_string()) {
            fail(error, "\"version\" must be a string");
            return std::nullopt;
        }
        state.version = std::move(it->get_ref<std::string&>());
    }
    const auto params = root.find("params");
    const auto fields = root.find("fields");
    if (params == root.end() || !params->is_object()) {
        fail(error, "the state has no \"params\" object");
        return std::nullopt;
    }
    if (fields == root.end() || !fields->is_object()) {
        fail(error, "the state has no \"fields\" object");
        return std::nullopt;
    }
    for (const auto& [id, value] : params->items()) {
        SavedValue v;
        if (!parse_value(value, v, error)) return std::nullopt;
        state.params.insert_or_assign(id, std::move(v));
    }
    for (const auto& [key, value] : fields->items()) {
        if (!value.is_string()) {
            fail(error, "a persisted field must be a string");
            return std::nullopt;
        }
        state.fields.insert_or_assign(key, std::move(value.get_ref<std::string&>()));
    }
    return state;
}

}  // namespace framework::state
