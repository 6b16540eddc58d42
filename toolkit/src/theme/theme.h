// The one dark theme the built-in widgets take their default looks from.
#pragma once

#include "toolkit/src/core/color.h"

namespace toolkit::theme {

struct Palette {
    core::Color background = core::Color::hex(0x1b1d22);
    core::Color surface = core::Color::hex(0x25282f);
    core::Color surface_strong = core::Color::hex(0x30343d);
    core::Color border = core::Color::hex(0x3c414c);
    core::Color text = core::Color::hex(0xe6e8ec);
    core::Color text_dim = core::Color::hex(0x9097a3);
    core::Color primary = core::Color::hex(0x5b8cff);
    core::Color primary_strong = core::Color::hex(0x7aa2ff);
    core::Color selection = core::Color::hex(0x5b8cff, 0.35f);
};

struct Theme {
    Palette palette;
};

// Values drawn into a subtree from above: the text colour that texts without their own inherit.
struct InheritedStyle {
    core::Color text_color = Palette{}.text;
};

}  // namespace toolkit::theme
