// Text into the fixed char fields of the host interfaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace framework::util {

// Writes at most capacity - 1 bytes and a terminator.
inline void copy_text(char* out, std::size_t capacity, std::string_view text) noexcept {
    if (out == nullptr || capacity == 0) return;
    const std::size_t n = std::min(capacity - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace framework::util
