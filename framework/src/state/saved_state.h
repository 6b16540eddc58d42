// The saved state as plain values, and its compact JSON text. The text is what hosts keep
// in their projects: {"version":...,"params":{id:{kind:value},...},"fields":{...}}.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace framework::state {

// One member of "params". The member name tells the kind.
struct SavedValue {
    enum class Kind : std::uint8_t { F32, I32, Bool, String };

    Kind kind = Kind::F32;
    std::optional<float> f32;  // empty: the text held null or a value past the float range
    std::int32_t i32 = 0;
    bool boolean = false;
    std::string string;

    [[nodiscard]] static SavedValue of_f32(float v) { return {Kind::F32, v, 0, false, {}}; }
    [[nodiscard]] static SavedValue of_i32(std::int32_t v) { return {Kind::I32, std::nullopt, v, false, {}}; }
    [[nodiscard]] static SavedValue of_bool(bool v) { return {Kind::Bool, std::nullopt, 0, v, {}}; }
    [[nodiscard]] static SavedValue of_string(std::string v) {
        return {Kind::String, std::nullopt, 0, false, std::move(v)};
    }

    friend bool operator==(const SavedValue&, const SavedValue&) = default;
};

// Persisted fields: text keys to text values, ordered by the keys' bytes.
using FieldMap = std::map<std::string, std::string>;
// The same as a restore hands them over: views of the state's text, ordered the same way, valid
// during the call that receives them.
using FieldView = std::map<std::string_view, std::string_view>;

struct SavedState {
    std::string version;
    std::map<std::string, SavedValue> params;  // ordered by id bytes, the written order
    FieldMap fields;

    friend bool operator==(const SavedState&, const SavedState&) = default;
};

// Compact JSON, members in the fixed order, params and fields in ascending key order. A float
// that is not finite is written as null.
[[nodiscard]] std::string write_state_json(const SavedState& state);

// Parses the whole text or nothing: a text is a state when it is a JSON object with a "params"
// object. "version" may be missing or of another type (taken as empty), and so may "fields"
// (taken as empty); other members are skipped; a later member of "params" or "fields" replaces an
// earlier one of the same name. What this version does not understand is skipped and the rest
// read: a params member of another shape or kind name, or whose value does not fit its kind, and
// a field whose value is no string. On failure `error` (when given) says why. (A restore reads
// the text in place instead: read_state_json.)
[[nodiscard]] std::optional<SavedState> parse_state_json(std::string_view text, std::string* error = nullptr);

}  // namespace framework::state
