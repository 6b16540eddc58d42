#include "toolkit/src/text/icon_face.h"

#include <array>

namespace toolkit::text {
namespace {

// A down-pointing V half an em wide, centred on the lower-case height.
constexpr std::array<core::Point, 3> chevron_down_path = {{{0.125f, -0.455f}, {0.375f, -0.205f}, {0.625f, -0.455f}}};

constexpr std::array<IconGlyph, 1> icons = {{{chevron_down, 0.75f, 0.09f, chevron_down_path}}};

}  // namespace

const IconGlyph* toolkit_icon(char32_t c) {
    for (const IconGlyph& icon : icons)
        if (icon.code == c) return &icon;
    return nullptr;
}

}  // namespace toolkit::text
