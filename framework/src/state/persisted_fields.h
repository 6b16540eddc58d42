// Persisted fields: settings kept in the saved state beside the parameters. Groups nest by a
// key prefix or an element suffix; these helpers cut a parent's map down to what one child
// sees, and report keys that nothing claims.
#pragma once

#include <string>
#include <string_view>

#include "framework/src/state/saved_state.h"

namespace framework::state {

// Entries whose key begins with `prefix`, with the prefix cut off; views of the same text.
[[nodiscard]] FieldView collect_prefixed_fields(const FieldView& fields, std::string_view prefix);

// Entries whose key ends with `suffix`, with the suffix cut off; views of the same text.
[[nodiscard]] FieldView collect_suffixed_fields(const FieldView& fields, std::string_view suffix);

// The suffix that element n (from 1) of an array of groups carries: "_" and n.
[[nodiscard]] std::string element_suffix(std::size_t n);

// A key from outside made safe for a log line: control characters become escapes.
[[nodiscard]] std::string escape_control_chars(std::string_view key);

// Main thread. One TRACE event under `target` for every key, in key order; the text is built
// only when TRACE is enabled for the target.
void trace_unclaimed_fields(std::string_view target, const FieldView& fields);

}  // namespace framework::state
