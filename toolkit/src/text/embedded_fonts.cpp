/*
 * Presents the font bytes linked into the binary as spans, each measured between a start and an
 * end symbol, in one table built on the first call.
 */
#include "toolkit/src/text/embedded_fonts.h"

// Symbols emitted by the build's generated assembly, one start and end per file.
#define TOOLKIT_FONT_SYMBOLS(name)                     \
    extern "C" const std::uint8_t kavri_font_##name[]; \
    extern "C" const std::uint8_t kavri_font_##name##_end[];
TOOLKIT_FONT_SYMBOLS(geist_regular)
TOOLKIT_FONT_SYMBOLS(geist_medium)
TOOLKIT_FONT_SYMBOLS(geist_semibold)
TOOLKIT_FONT_SYMBOLS(geist_mono_regular)
TOOLKIT_FONT_SYMBOLS(geist_mono_medium)
TOOLKIT_FONT_SYMBOLS(phosphor)
#undef TOOLKIT_FONT_SYMBOLS

namespace toolkit::text {
namespace {

// The end symbol marks one past the last byte, so the difference is the length. Nothing is copied,
// and the linked data outlives every user.
std::span<const std::uint8_t> bytes(const std::uint8_t* begin, const std::uint8_t* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

const EmbeddedFonts& embedded_fonts() {
    // Filled by position: the order must match the fields of EmbeddedFonts, since a swapped pair
    // would still compile.
    static const EmbeddedFonts fonts{
        bytes(kavri_font_geist_regular, kavri_font_geist_regular_end),
        bytes(kavri_font_geist_medium, kavri_font_geist_medium_end),
        bytes(kavri_font_geist_semibold, kavri_font_geist_semibold_end),
        bytes(kavri_font_geist_mono_regular, kavri_font_geist_mono_regular_end),
        bytes(kavri_font_geist_mono_medium, kavri_font_geist_mono_medium_end),
        bytes(kavri_font_phosphor, kavri_font_phosphor_end),
    };
    return fonts;
}

}  // namespace toolkit::text
