/*
 * Filters a field map by key prefix or suffix into a new map whose keys have that part cut off,
 * and traces the names of fields passed to it as unclaimed. The input map is left as it was.
 */
#include "framework/src/state/persisted_fields.h"

#include <string>

#include "framework/src/log/log.h"

namespace framework::state {

// A key equal to the prefix comes out as an empty key.
FieldView collect_prefixed_fields(const FieldView& fields, std::string_view prefix) {
    FieldView out;
    for (const auto& [key, value] : fields) {
        if (key.starts_with(prefix)) out.emplace(key.substr(prefix.size()), value);
    }
    return out;
}

FieldView collect_suffixed_fields(const FieldView& fields, std::string_view suffix) {
    FieldView out;
    for (const auto& [key, value] : fields) {
        if (key.ends_with(suffix)) out.emplace(key.substr(0, key.size() - suffix.size()), value);
    }
    return out;
}

std::string escape_control_chars(std::string_view key) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped.
        const auto u = static_cast<unsigned char>(c);
        // Doubled, so that a key holding the text \x1b cannot be confused with an escaped control
        // byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The underscore keeps numbers apart: gain_11 ends with 1 but not with _1.
std::string element_suffix(std::size_t n) { return "_" + std::to_string(n); }

void trace_unclaimed_fields(std::string_view target, const FieldView& fields) {
    if (fields.empty() || !log::enabled(log::Level::Trace, target)) return;
    for (const auto& [key, value] : fields) {
        log::trace(target,
                   "Unknown serialized field name: {} (this may not be accurate when using nested param structs)",
                   escape_control_chars(key));
    }
}

}  // namespace framework::state
