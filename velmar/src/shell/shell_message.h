// The shell's messages: the tick and resize subscriptions, the preset browser (from the selector,
// the browser view and its keys), and the on-screen keyboard's presses and releases.
#pragma once

#include <cstdint>
#include <variant>

#include "dorvik/src/presets/preset_browser.h"

namespace velmar::shell {

namespace shell_message {
struct Tick {};
struct WindowResized {};
struct Browser {
    dorvik::presets::PresetBrowserMessage message;
};
struct NoteOn {
    std::uint8_t note = 0;
};
struct NoteOff {
    std::uint8_t note = 0;
};
}  // namespace shell_message

using ShellMessage = std::variant<shell_message::Tick, shell_message::WindowResized, shell_message::Browser,
                                  shell_message::NoteOn, shell_message::NoteOff>;

// What the editor does after a shell message: refresh after a tick, nothing, or load a preset.
class ShellOutcome {
public:
    static constexpr std::uint8_t refresh_code = 0xFF;
    static constexpr std::uint8_t idle_code = 0xFE;

    [[nodiscard]] static constexpr ShellOutcome refresh() { return ShellOutcome(refresh_code); }
    [[nodiscard]] static constexpr ShellOutcome idle() { return ShellOutcome(idle_code); }
    // `preset` is a factory preset 0..99.
    [[nodiscard]] static constexpr ShellOutcome load_preset(std::uint8_t preset) { return ShellOutcome(preset); }

    [[nodiscard]] constexpr std::uint8_t code() const { return code_; }
    [[nodiscard]] constexpr bool is_refresh() const { return code_ == refresh_code; }
    [[nodiscard]] constexpr bool is_idle() const { return code_ == idle_code; }
    [[nodiscard]] constexpr bool is_load() const { return code_ < idle_code; }
    friend constexpr bool operator==(ShellOutcome, ShellOutcome) = default;

private:
    constexpr explicit ShellOutcome(std::uint8_t code) : code_(code) {}
    std::uint8_t code_;
};

}  // namespace velmar::shell
