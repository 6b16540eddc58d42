// The keys a VST3 host hands to its view, as the toolkit's key events.
#include "framework/src/vst3/view_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace framework::vst3 {
namespace {

using toolkit::core::Key;
using toolkit::core::KeyPressed;
using toolkit::core::KeyReleased;
using toolkit::core::Modifiers;
using toolkit::core::NamedKey;

// Narrows an enumerator to the 16-bit code that key_event takes, so that rows can name a
// VirtualKey beside rows that give a bare number.
constexpr auto code(VirtualKey k) { return static_cast<std::int16_t>(k); }

// Turns a key into text so that a failed comparison prints something readable. The word "named"
// and the quotes keep the two kinds apart: the character 5 gives '5' in quotes, while the
// enumerator with the value 5 gives "named 5".
std::string describe(const Key& key) {
    if (const auto* named = key.as_named()) return "named " + std::to_string(static_cast<int>(*named));
    if (const auto* c = std::get_if<std::string>(&key.value)) return "'" + *c + "'";
    // A key that holds neither kind ends here, so two such keys would compare as equal.
    return "none";
}

// Sends each row through key_event twice, as a press and as a release. Both must agree on whether
// there is a key and which one, while the text and the repeat flag are checked on the press alone.
TEST(ViewKeys, CodesAndCharactersBecomeTheWindowsKeysAndTheRestStayTheHosts) {
    struct Case {
        char16_t key;
        std::int16_t key_code;
        std::int16_t modifiers;
        std::optional<Key> expected;      // none: the host keeps it
        std::optional<std::string> text;  // what a press types
    };
    // The columns are character, key code, modifiers, key and text. Shift with 'A' must give the
    // key "a" but type "A". The control character 3 is what Ctrl makes of 'c' (0x63 & 0x1F), so
    // with the command modifier it has to come back as "c", whereas 0x1B without a modifier stays
    // with the host.
    const Case cases[] = {
        // The SDK's virtual keys, checked against its numbering.
        {0, 1, 0, Key::named(NamedKey::Backspace), std::nullopt},
        {0, 2, 0, Key::named(NamedKey::Tab), std::nullopt},
        {0, 4, 0, Key::named(NamedKey::Enter), std::nullopt},
        {0, 6, 0, Key::named(NamedKey::Escape), std::nullopt},
        {0, 7, 0, Key::character(" "), " "},
        {0, 9, 0, Key::named(NamedKey::End), std::nullopt},
        {0, 10, 0, Key::named(NamedKey::Home), std::nullopt},
        {0, 11, 0, Key::named(NamedKey::ArrowLeft), std::nullopt},
        {0, 12, 0, Key::named(NamedKey::ArrowUp), std::nullopt},
        {0, 13, 0, Key::named(NamedKey::ArrowRight), std::nullopt},
        {0, 14, 0, Key::named(NamedKey::ArrowDown), std::nullopt},
        {0, 15, 0, Key::named(NamedKey::PageUp), std::nullopt},
        {0, 16, 0, Key::named(NamedKey::PageDown), std::nullopt},
        {0, 19, 0, Key::named(NamedKey::Enter), std::nullopt},
        {0, 21, 0, Key::named(NamedKey::Insert), std::nullopt},
        {0, 22, 0, Key::named(NamedKey::Delete), std::nullopt},
        {0, 24, 0, Key::character("0"), "0"},
        {0, 33, 0, Key::character("9"), "9"},
        {0, 35, 0, Key::character("+"), "+"},
        {0, 54, 0, Key::named(NamedKey::Shift), std::nullopt},
        {0, 55, 0, Key::named(NamedKey::Control), std::nullopt},
        {0, 56, 0, Key::named(NamedKey::Alt), std::nullopt},
        {0, 57, 0, Key::character("="), "="},
        {0, 72, 0, Key::named(NamedKey::Super), std::nullopt},
        // A named key wins over the character some hosts send with it.
        {u'\r', code(VirtualKey::Return), 0, Key::named(NamedKey::Enter), std::nullopt},
        // Characters: letters as lower case keys, the text as given; 7-bit codes above 128.
        {u'a', 0, 0, Key::character("a"), "a"},
        {u'A', 0, shift_modifier, Key::character("a"), "A"},
        {u'\u00fc', 0, 0, Key::character("\u00fc"), "\u00fc"},
        {u'\u20ac', 0, 0, Key::character("\u20ac"), "\u20ac"},
        {0, first_ascii_code + 'k', 0, Key::character("k"), "k"},
        // Ctrl (the SDK's Command outside macOS), Alt and the logo key type nothing.
        {u'c', 0, command_modifier, Key::character("c"), std::nullopt},
        {u'c', 0, alternate_modifier, Key::character("c"), std::nullopt},
        {u'c', 0, control_modifier, Key::character("c"), std::nullopt},
        {u'\x03', 0, command_modifier, Key::character("c"), std::nullopt},
        // Nothing the editor has a name for: the function keys, no key at all, control
        // characters, a lone surrogate half, codes past the table.
        {0, code(VirtualKey::F1), 0, std::nullopt, std::nullopt},
        {0, 51, 0, std::nullopt, std::nullopt},  // F12
        {0, 59, 0, std::nullopt, std::nullopt},  // the media keys
        {0, 0, 0, std::nullopt, std::nullopt},
        {0, -5, 0, std::nullopt, std::nullopt},
        {u'\x1b', 0, 0, std::nullopt, std::nullopt},
        {u'\x7f', 0, 0, std::nullopt, std::nullopt},
        {u'\xd83d', 0, 0, std::nullopt, std::nullopt},
        {0, first_ascii_code + 5, 0, std::nullopt, std::nullopt},
        {0, 300, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The character goes in as a number because control characters and half surrogates would
        // not print.
        const std::string at = "key " + std::to_string(static_cast<int>(c.key)) + " code " + std::to_string(c.key_code);
        const auto down = key_event(c.key, c.key_code, c.modifiers, true);
        const auto up = key_event(c.key, c.key_code, c.modifiers, false);
        // ASSERT leaves the whole test at the first mismatch, which keeps the dereferences below
        // from reaching an empty optional.
        ASSERT_EQ(down.has_value(), c.expected.has_value()) << at;
        ASSERT_EQ(up.has_value(), c.expected.has_value()) << at;
        // In a row without an expected key both results are empty here, so there is nothing to
        // unpack and its text column is not read.
        if (!c.expected) continue;
        // get_if gives null when the variant holds the other event, so a press reported as a
        // release fails at the null checks.
        const auto* pressed = std::get_if<KeyPressed>(&*down);
        const auto* released = std::get_if<KeyReleased>(&*up);
        ASSERT_NE(pressed, nullptr) << at;
        ASSERT_NE(released, nullptr) << at;
        EXPECT_EQ(describe(pressed->key), describe(*c.expected)) << at;
        EXPECT_EQ(describe(released->key), describe(*c.expected)) << at;
        // Both sides are optionals: a press that types nothing must carry no text at all, and an
        // empty string would not match.
        EXPECT_EQ(pressed->text, c.text) << at;
        EXPECT_FALSE(pressed->repeat) << at;
    }
}

// Reads the modifiers off a press of x, first for single bits and then for all bits together.
TEST(ViewKeys, TheModifierBitsAreTheWindowsModifiers) {
    // The dereference and std::get rely on x giving a press under any of the modifiers tried; an
    // event of another kind would make std::get throw.
    const auto with = [](std::int16_t bits) { return std::get<KeyPressed>(*key_event(u'x', 0, bits, true)).modifiers; };
    EXPECT_EQ(with(0), Modifiers{});
    // Each of these four lines sets one bit and expects one flag, which fixes the order of the
    // flags in Modifiers: shift, command, alternate, control.
    EXPECT_EQ(with(shift_modifier), (Modifiers{true, false, false, false}));
    EXPECT_EQ(with(command_modifier), (Modifiers{false, true, false, false}));
    EXPECT_EQ(with(alternate_modifier), (Modifiers{false, false, true, false}));
    EXPECT_EQ(with(control_modifier), (Modifiers{false, false, false, true}));
    // Minus one has all sixteen bits set, so bits beyond the four known ones must not disturb the
    // result.
    EXPECT_EQ(with(static_cast<std::int16_t>(-1)), (Modifiers{true, true, true, true}));
}

}  // namespace
}  // namespace framework::vst3
