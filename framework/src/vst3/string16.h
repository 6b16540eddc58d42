// Text between our UTF-8 and the UTF-16 fields of the VST3 interfaces.
#pragma once

#include "framework/src/vst3/sdk.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace framework::vst3 {

// Writes at most capacity - 1 code units and a terminator; never splits a surrogate pair.
void copy_utf16(Steinberg::char16* out, std::size_t capacity, std::string_view utf8) noexcept;
// Reads up to the terminator or `max` code units; unpaired surrogates become U+FFFD.
[[nodiscard]] std::string utf8_from_utf16(const Steinberg::char16* text, std::size_t max = 4096);

}  // namespace framework::vst3
