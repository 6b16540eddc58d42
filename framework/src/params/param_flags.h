// How a parameter presents itself to the host: automatable and visible unless a flag says otherwise.
#pragma once

#include <cstdint>

namespace framework::params {

enum class ParamFlags : std::uint8_t {
    None = 0,
    // Visible to the host but neither automatable nor modulatable.
    NonAutomatable = 1u << 0,
    // Hidden and read-only for the host, whatever the other flag says.
    Hidden = 1u << 1,
};

[[nodiscard]] constexpr ParamFlags operator|(ParamFlags a, ParamFlags b) noexcept {
    return static_cast<ParamFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

[[nodiscard]] constexpr ParamFlags operator&(ParamFlags a, ParamFlags b) noexcept {
    return static_cast<ParamFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

[[nodiscard]] constexpr bool has_flag(ParamFlags set, ParamFlags flag) noexcept {
    return (set & flag) != ParamFlags::None;
}

}  // namespace framework::params
