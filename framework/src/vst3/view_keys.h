// Keys as a VST3 host hands them to its view (IPlugView::onKeyDown and onKeyUp): a UTF-16 character,
// a virtual key code for the keys without one, and the modifier bits, as the toolkit's key events.
// The SDK's keycodes.h is not shipped, so the codes it defines are repeated here.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/src/core/event.h"

namespace framework::vst3 {

// The SDK's VirtualKeyCodes, in its order, as far as the editor uses them.
enum class VirtualKey : std::int16_t {
    Back = 1,
    Tab,
    Clear,
    Return,
    Pause,
    Escape,
    Space,
    Next,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    PageUp,
    PageDown,
    Select,
    Print,
    Enter,
    Snapshot,
    Insert,
    Delete,
    Help,
    Numpad0,  // ... Numpad9 = 33
    Multiply = 34,
    Add,
    Separator,
    Subtract,
    Decimal,
    Divide,
    F1,  // ... F12 = 51
    NumLock = 52,
    Scroll,
    Shift,
    Control,
    Alt,
    Equals,
    ContextMenu,
    MediaPlay,
    MediaStop,
    MediaPrevious,
    MediaNext,
    VolumeUp,
    VolumeDown,
    F13,  // ... F19 = 71
    Super = 72,
};
// Codes from this one on carry a 7-bit character: the code less this one.
inline constexpr std::int16_t first_ascii_code = 128;

// The SDK's KeyModifier bits: Command is Ctrl and Control the Windows key outside macOS.
inline constexpr std::int16_t shift_modifier = 1 << 0;
inline constexpr std::int16_t alternate_modifier = 1 << 1;
inline constexpr std::int16_t command_modifier = 1 << 2;
inline constexpr std::int16_t control_modifier = 1 << 3;

// The key event for what the host handed over; none for a key the editor has no name for (a
// function key, a lone surrogate, a control character), which the host then keeps. As from the
// window, letters are lower case in the key, and the typed text (only while no Ctrl, Alt or logo
// key is held) keeps the character as the host gave it.
[[nodiscard]] std::optional<toolkit::core::Event> key_event(char16_t key, std::int16_t key_code, std::int16_t modifiers,
                                                            bool pressed);

}  // namespace framework::vst3
