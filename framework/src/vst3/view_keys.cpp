/*
 * Turns a host's key press or release into a toolkit event by trying three sources in order: the
 * codes of named keys, the character the host gave, then the character the code stands for.
 * Whatever yields no printable character gives no event. The helpers keep no state, so a press and
 * its release lead to the same key only if the host describes both alike.
 */
#include "framework/src/vst3/view_keys.h"

#include <string>

#include "toolkit/src/text/utf8.h"

namespace framework::vst3 {
namespace {

using toolkit::core::Key;
using toolkit::core::NamedKey;

std::optional<NamedKey> named_key(std::int16_t code) {
    switch (static_cast<VirtualKey>(code)) {
    case VirtualKey::Back: return NamedKey::Backspace;
    case VirtualKey::Tab: return NamedKey::Tab;
    case VirtualKey::Return:
    case VirtualKey::Enter: return NamedKey::Enter;
    case VirtualKey::Escape: return NamedKey::Escape;
    case VirtualKey::End: return NamedKey::End;
    case VirtualKey::Home: return NamedKey::Home;
    case VirtualKey::Left: return NamedKey::ArrowLeft;
    case VirtualKey::Up: return NamedKey::ArrowUp;
    case VirtualKey::Right: return NamedKey::ArrowRight;
    case VirtualKey::Down: return NamedKey::ArrowDown;
    case VirtualKey::PageUp: return NamedKey::PageUp;
    case VirtualKey::Next:  // the SDK's older name for Page Down
    case VirtualKey::PageDown: return NamedKey::PageDown;
    case VirtualKey::Insert: return NamedKey::Insert;
    case VirtualKey::Delete: return NamedKey::Delete;
    case VirtualKey::Shift: return NamedKey::Shift;
    case VirtualKey::Control: return NamedKey::Control;
    case VirtualKey::Alt: return NamedKey::Alt;
    case VirtualKey::Super: return NamedKey::Super;
    default: return std::nullopt;
    }
}

// The character a code stands for: the space, the number pad's, and the 7-bit ones above 128.
char32_t code_char(std::int16_t code) {
    constexpr auto numpad0 = static_cast<std::int16_t>(VirtualKey::Numpad0);
    if (code == static_cast<std::int16_t>(VirtualKey::Space)) return U' ';
    // The ten digits are consecutive codes from 24, so code 29 gives '5'.
    if (code >= numpad0 && code < numpad0 + 10) return static_cast<char32_t>(U'0' + (code - numpad0));
    switch (static_cast<VirtualKey>(code)) {
    case VirtualKey::Multiply: return U'*';
    case VirtualKey::Add: return U'+';
    case VirtualKey::Subtract: return U'-';
    case VirtualKey::Decimal: return U'.';
    case VirtualKey::Divide: return U'/';
    case VirtualKey::Equals: return U'=';
    default: break;
    }
    // Code 193 gives 193 - 128 = 65, the letter 'A'.
    if (code >= first_ascii_code && code < first_ascii_code + 128)
        return static_cast<char32_t>(code - first_ascii_code);
    // Zero means no character. It fails the printable test in key_event, which is how function
    // keys such as F1 (code 40) end up without an event.
    return 0;
}

// Printable characters only: control characters and surrogate halves are no key of ours.
bool printable(char32_t c) {
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c < 0xe000);
}

}  // namespace

std::optional<toolkit::core::Event> key_event(char16_t key, std::int16_t key_code, std::int16_t modifiers,
                                              bool pressed) {
    // These are filled by position, so their order must match the toolkit's fields: the SDK's
    // Command bit comes second, its Control bit last.
    const toolkit::core::Modifiers held{
        (modifiers & shift_modifier) != 0,
        (modifiers & command_modifier) != 0,
        (modifiers & alternate_modifier) != 0,
        (modifiers & control_modifier) != 0,
    };
    Key k;
    std::optional<std::string> text;
    // The code is tried before the character, because a host may send both: Return with a carriage
    // return as its character must become Enter, not be refused as a control character.
    if (const auto named = named_key(key_code)) {
        k = Key::named(*named);
    } else {
        char32_t c = key != 0 ? static_cast<char32_t>(key) : code_char(key_code);
        // Some hosts pass Ctrl with a letter as the letter's control character.
        if (held.control && c >= 1 && c <= 26) c = U'a' + (c - 1);
        // This has to follow the Ctrl mapping above. With Ctrl held, character 1 is already 'a' by
        // now; without Ctrl it is still a control character and is refused.
        if (!printable(c)) return std::nullopt;
        std::string typed;
        toolkit::text::append_utf8(typed, c);
        std::string lower;
        // Only A to Z are folded; an accented capital stays as it is in the key as well.
        toolkit::text::append_utf8(lower, c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
        k = Key::character(std::move(lower));
        // Shift does not suppress the text, so Shift with 'A' gives the key "a" and the text "A",
        // while Ctrl with 'A' gives the key alone.
        if (!held.control && !held.alt && !held.logo) text = std::move(typed);
    }
    // A release carries no text, so a character is typed once, by its press.
    if (!pressed) return toolkit::core::KeyReleased{std::move(k), held};
    return toolkit::core::KeyPressed{std::move(k), held, std::move(text), false};
}

}  // namespace framework::vst3
