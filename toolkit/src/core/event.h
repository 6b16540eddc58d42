// Input and window events as the toolkit delivers them to widgets and listeners.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "toolkit/src/core/geometry.h"

namespace toolkit::core {

enum class MouseButton { Left, Right, Middle };

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool logo = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class NamedKey {
    Enter,
    Escape,
    Tab,
    Space,
    Backspace,
    Delete,
    Insert,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,
    Control,
    Alt,
    Super,
};

// A key is a named key or the character it produces (lower case for letters).
struct Key {
    std::variant<std::monostate, NamedKey, std::string> value;

    static Key named(NamedKey k) { return {k}; }
    static Key character(std::string c) { return {std::move(c)}; }
    [[nodiscard]] bool is(NamedKey k) const {
        auto* n = std::get_if<NamedKey>(&value);
        return n && *n == k;
    }
    [[nodiscard]] bool is_character(const char* c) const {
        auto* s = std::get_if<std::string>(&value);
        return s && *s == c;
    }
    [[nodiscard]] const NamedKey* as_named() const { return std::get_if<NamedKey>(&value); }
};

enum class ScrollUnit { Lines, Pixels };

// Positions are logical pixels relative to the window.
struct CursorMoved {
    Point position;
};
struct CursorEntered {};
struct CursorLeft {};
// How far the pointer itself moved while a drag holds it hidden in place (logical pixels): the
// window's warps back to the hold point are left out, so the deltas add up to the hand's motion.
struct PointerDelta {
    Vector delta;
};
struct ButtonPressed {
    MouseButton button = MouseButton::Left;
};
struct ButtonReleased {
    MouseButton button = MouseButton::Left;
};
// Positive y scrolls the content up (the wheel turned away from the user).
struct WheelScrolled {
    ScrollUnit unit = ScrollUnit::Lines;
    float x = 0.0f;
    float y = 0.0f;
};
struct KeyPressed {
    Key key;
    Modifiers modifiers;
    std::optional<std::string> text;  // what the key types, if anything
    bool repeat = false;
};
struct KeyReleased {
    Key key;
    Modifiers modifiers;
};
struct ModifiersChanged {
    Modifiers modifiers;
};
struct WindowMoved {
    Point position;
};
struct WindowResized {
    Size size;
};
struct WindowFocused {};
struct WindowUnfocused {};
// A clipboard read that a widget watches has finished (the widget takes its result).
struct ClipboardArrived {};
// The host's frame timer came round: the clock that live pictures and expiring texts follow.
struct Tick {
    using Clock = std::chrono::steady_clock;
    Clock::time_point now;
};

using Event = std::variant<CursorMoved, CursorEntered, CursorLeft, ButtonPressed, ButtonReleased, WheelScrolled,
                           KeyPressed, KeyReleased, ModifiersChanged, WindowMoved, WindowResized, WindowFocused,
                           WindowUnfocused, PointerDelta, ClipboardArrived, Tick>;

// Whether a widget took the event for itself.
enum class Status { Ignored, Captured };

// Which window an event came from; the editor has one.
struct WindowId {
    std::uint32_t value = 0;
    friend bool operator==(WindowId, WindowId) = default;
};

}  // namespace toolkit::core
