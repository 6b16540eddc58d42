// The toolkit's own icon face: which fonts draw U+E800 as the toolkit's chevron, and the
// chevron's ink where its path runs.
#include "toolkit/src/text/icon_face.h"

#include <gtest/gtest.h>

#include "toolkit/src/text/shaper.h"
#include "toolkit/src/text/utf8.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::text {
namespace {

// Shapes and draws the chevron's code point to check which font supplies it and where its ink
// lands. The helper encodes it as UTF-8, and both tests pass that string to shape once the fonts
// are loaded. One reads the icons and runs of the shaped line, the other samples pixels around the
// baseline origin.
std::string chevron() {
    std::string s;
    append_utf8(s, chevron_down);
    return s;
}

TEST(IconFace, ChevronComesFromTheToolkitUnlessTheFontHasTheCodePoint) {
    testing::load_fonts();
    struct Case {
        Font font;
        bool toolkit_icon;
    };
    for (const Case& c : {Case{icon_face, true}, Case{{"Geist"}, true}, Case{{"Phosphor"}, false}}) {
        const auto line = shape(chevron() + "A", c.font, 20);
        SCOPED_TRACE(c.font.family);
        // A toolkit chevron is listed in icons and leaves one run for the letter; a font's own
        // chevron is a glyph in a run, separate from the letter's.
        ASSERT_EQ(line->icons.size(), c.toolkit_icon ? 1u : 0u);
        ASSERT_EQ(line->runs.size(), c.toolkit_icon ? 1u : 2u) << "the other characters still come from faces";
        if (!c.toolkit_icon) continue;
        EXPECT_EQ(line->icons[0].x, 0.0f);
        // An advance of 0.75 em at size 20 is 15.
        EXPECT_FLOAT_EQ(line->runs[0].glyphs[0].x, 15.0f) << "the letter follows the chevron's advance";
    }
    EXPECT_EQ(toolkit_icon(U'A'), nullptr);
}

TEST(IconFace, ChevronDrawsAVInTheTextColour) {
    testing::load_fonts();
    constexpr float size = 40;
    const Text t{chevron(), size, 1.3f, icon_face, core::Horizontal::Left, core::Vertical::Top};
    const auto line = shape(t.content, t.font, t.size);
    const core::Point origin = baseline_origin(t, *line, {10, 10});
    app::Offscreen o;
    o.renderer().reset({60, 70});
    o.renderer().fill_text(t, {10, 10}, core::Color::hex(0xff0000), {0, 0, 60, 70});
    const app::Image& img = o.present({60, 70}, 1.0f, core::Color::black());
    auto red_at = [&](float ex, float ey) {
        // Ems to pixels, with negative y above the baseline: (0.375, -0.205) is 15 right and 8.2
        // up.
        const int x = static_cast<int>(origin.x + ex * size), y = static_cast<int>(origin.y + ey * size);
        return img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
    };
    struct Case {
        float x, y;  // ems from the pen position on the baseline
        bool ink;
    };
    // The inked points are the V's three ends and the middle of its left arm; the others lie
    // between the arms, below the tip and above the shape.
    for (const Case& c : {Case{0.125f, -0.455f, true}, Case{0.375f, -0.205f, true}, Case{0.625f, -0.455f, true},
                          Case{0.25f, -0.33f, true}, Case{0.375f, -0.45f, false}, Case{0.375f, -0.1f, false},
                          Case{0.375f, -0.6f, false}})
        EXPECT_EQ(red_at(c.x, c.y) > 128, c.ink) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace toolkit::text
