/*
 * Looks a key event up twice and draws a different answer from each lookup. The keysym with the
 * modifiers applied decides whether the key has a name and what text it types; the unshifted one
 * gives the character that identifies the key. Named keys are settled first and return at once, so
 * they never type text.
 */
#include "toolkit/src/x11/window_keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "toolkit/src/text/utf8.h"

namespace toolkit::x11 {
namespace {

std::optional<core::NamedKey> named_key(KeySym k) {
    using core::NamedKey;
    switch (k) {
    case XK_Return:
    case XK_KP_Enter: return NamedKey::Enter;
    case XK_Escape: return NamedKey::Escape;
    case XK_Tab:
    case XK_ISO_Left_Tab: return NamedKey::Tab;
    case XK_BackSpace: return NamedKey::Backspace;
    case XK_Delete:
    case XK_KP_Delete: return NamedKey::Delete;
    case XK_Insert: return NamedKey::Insert;
    case XK_Left:
    case XK_KP_Left: return NamedKey::ArrowLeft;
    case XK_Right:
    case XK_KP_Right: return NamedKey::ArrowRight;
    case XK_Up:
    case XK_KP_Up: return NamedKey::ArrowUp;
    case XK_Down:
    case XK_KP_Down: return NamedKey::ArrowDown;
    case XK_Home:
    case XK_KP_Home: return NamedKey::Home;
    case XK_End:
    case XK_KP_End: return NamedKey::End;
    case XK_Page_Up: return NamedKey::PageUp;
    case XK_Page_Down: return NamedKey::PageDown;
    case XK_Shift_L:
    case XK_Shift_R: return NamedKey::Shift;
    case XK_Control_L:
    case XK_Control_R: return NamedKey::Control;
    case XK_Alt_L:
    case XK_Alt_R: return NamedKey::Alt;
    case XK_Super_L:
    case XK_Super_R: return NamedKey::Super;
    default: return std::nullopt;
    }
}

// The character a keysym stands for: Latin-1 keysyms are their code, others carry it.
char32_t keysym_char(KeySym k) {
    // The two ranges leave out the control codes 0x00–0x1f and 0x7f–0x9f, which type no character.
    if ((k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff)) return static_cast<char32_t>(k);
    // Keysyms with the top byte 0x01 hold the code point in the low 24 bits: 0x010020AC gives
    // U+20AC, the euro sign.
    if ((k & 0xff000000) == 0x01000000) return static_cast<char32_t>(k & 0x00ffffff);
    if (k == XK_space) return U' ';
    return 0;
}

}  // namespace

core::Key key_of(XKeyEvent& ke, std::optional<std::string>& text) {
    char buffer[32];
    KeySym sym = 0;
    XLookupString(&ke, buffer, sizeof buffer, &sym, nullptr);
    // The key itself ignores Shift (letters as lower case), the text honours it.
    KeySym base = XLookupKeysym(&ke, 0);
    // Shift+Tab arrives as XK_ISO_Left_Tab, so the name is looked up from the modified keysym.
    if (auto named = named_key(sym)) return core::Key::named(*named);
    if (char32_t c = keysym_char(sym)) {
        std::string s;
        text::append_utf8(s, c);
        // `text` is only ever assigned here and never cleared, so the caller must pass it in
        // empty.
        if (!(ke.state & (ControlMask | Mod1Mask | Mod4Mask))) text = s;
    }
    // With Shift+A held, `sym` gave "A" for the text while `base` gives "a" for the key.
    if (char32_t c = keysym_char(base)) {
        std::string s;
        text::append_utf8(s, c);
        return core::Key::character(s);
    }
    return core::Key{};
}

}  // namespace toolkit::x11
