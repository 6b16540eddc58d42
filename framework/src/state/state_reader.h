// The saved state's text read for a restore, where it lies: strings are decoded in place and kept
// as views into the text, parameters the caller does not hold are checked and dropped, and
// nothing else is copied, so that a state costs little more than its own text while it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/src/state/saved_state.h"

namespace framework::state {

// One member of "params" as read; a string is a view into the text.
struct ReadValue {
    SavedValue::Kind kind = SavedValue::Kind::F32;
    std::optional<float> f32;  // empty: null, or a value past the float range
    std::int32_t i32 = 0;
    bool boolean = false;
    std::string_view string;
};

struct StateReading {
    std::string_view version;
    // The members kept, by id in ascending byte order; a later member replaces an earlier one.
    std::map<std::string_view, ReadValue> params;
    FieldView fields;
};

// Whether the caller applies the parameter of this id; an empty one keeps every member.
using KeepParam = std::function<bool(std::string_view id)>;

// Reads the whole text or nothing, by the rules of parse_state_json. The views stay valid while the text does; the text is left
// decoded in part, so it serves nothing else afterwards.
[[nodiscard]] std::optional<StateReading> read_state_json(std::span<char> text, const KeepParam& keep,
                                                          std::string* error = nullptr);

}  // namespace framework::state
