/*
 * Builds the JSON text of a SavedState by appending to one string, and makes an owning SavedState
 * out of such text. Writing walks both maps in key order, so the order of insertion never shows in
 * the text. Reading leaves the parsing and its rules to read_state_json and copies the views it
 * returns into strings.
 */
#include "framework/src/state/saved_state.h"

#include "framework/src/state/state_float_text.h"
#include "framework/src/state/state_reader.h"

namespace framework::state {
namespace {

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character; as unsigned it is 195 and is copied unchanged.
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
        // An empty value and a non-finite one both become null, which the reader accepts as an f32
        // without a value.
        const auto text = v.f32 ? state_float_text(*v.f32) : std::nullopt;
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
    // The reader decodes strings in place, so it needs writable text. Its views point into this
    // copy, which must live until the loops below have made strings of them.
    std::string copy(text);
    const auto read = read_state_json(copy, {}, error);
    if (!read) return std::nullopt;
    SavedState state;
    state.version = std::string(read->version);
    for (const auto& [id, v] : read->params) {
        state.params.emplace(std::string(id), SavedValue{v.kind, v.f32, v.i32, v.boolean, std::string(v.string)});
    }
    for (const auto& [key, value] : read->fields) state.fields.emplace(std::string(key), std::string(value));
    return state;
}

}  // namespace framework::state
