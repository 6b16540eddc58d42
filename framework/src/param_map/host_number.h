// The 32-bit number by which a host knows a parameter, derived from its string id so that
// projects and automation keep working across builds.
#pragma once

#include <cstdint>
#include <string_view>

namespace framework::param_map {

// Numbers at and above this are the VST3 wrapper's own MIDI parameters.
inline constexpr std::uint32_t first_reserved_host_number = 0x7FFFF7E0u;

[[nodiscard]] constexpr std::uint32_t host_number(std::string_view id) {
    std::uint32_t h = 0;
    for (char c : id) h = h * 31u + static_cast<unsigned char>(c);
    return h & 0x7FFFFFFFu;
}

}  // namespace framework::param_map
