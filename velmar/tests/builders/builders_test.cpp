// The styled builders, drawn offscreen: what the card frames, captions and legend rows put where.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/tests/support/harness.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/builders/icon_button.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::builders {
namespace {

using toolkit::core::Rectangle;
using El = Element<int>;

// Copies of the quad and text commands, each list in draw order. They outlive the renderer, which
// is local to draw(), so a test can hold pointers into them for as long as its Drawn lives.
struct Drawn {
    std::vector<toolkit::render::QuadCommand> quads;
    std::vector<toolkit::render::TextCommand> texts;
};

// Built while `scale` is set, as the editor builds its pages.
template <class Build>
Drawn draw(Build build, float scale = 1.0f) {
    // Fonts have to be loaded before the render, since text is measured and placed during it.
    toolkit::testing::load_fonts();
    // The scope has to be open when build() runs in the render call below, because the builders
    // work out their scaled sizes there. It closes when draw() returns, so one case's scale does
    // not reach the next.
    widgets::UiScaleScope at(scale);
    toolkit::app::Offscreen offscreen;
    (void)offscreen.render(El(build()), {300, 200});
    Drawn out;
    // Only the base layer is read, and commands other than quads and texts are passed over.
    for (const auto& c : offscreen.renderer().scene().base) {
        if (const auto* q = std::get_if<toolkit::render::QuadCommand>(&c)) out.quads.push_back(*q);
        if (const auto* t = std::get_if<toolkit::render::TextCommand>(&c)) out.texts.push_back(*t);
    }
    return out;
}

// The first quad in draw order whose background is a plain colour equal to this one, or null.
// Backgrounds holding another alternative never match. When several quads share a colour the
// caller must tell them apart itself, as the legend test does.
const toolkit::render::QuadCommand* quad_in(const Drawn& d, widgets::Color color) {
    for (const auto& q : d.quads)
        if (const auto* c = std::get_if<widgets::Color>(&q.background); c && *c == color) return &q;
    return nullptr;
}

// Matches the whole content exactly, case included, so looking up the capitals also proves the
// text was converted.
const toolkit::render::TextCommand* text_of(const Drawn& d, const std::string& content) {
    for (const auto& t : d.texts)
        if (t.text.content == content) return &t;
    return nullptr;
}

// A 40 × 20 body marked by its own colour, to find where the card puts it.
constexpr widgets::Color body_mark = widgets::Color::hex(0x123456);
// The size is given in plain pixels and stays 40 wide at every scale, so the card's width varies
// with its padding alone.
El body() { return styled_box<int>(px(40), px(20), widgets::fill_style(body_mark)); }

TEST(Builders, ACardWithoutTitleOrTrailingHasNoStripAndPadsItsBodyByScaledEight) {
    // The padding lands on whole pixels: 8 × 1.3 = 10.4 gives 10, and 8 × 1.75 gives 14.
    for (const auto& [scale, pad] : {std::pair{1.0f, 8.0f}, {1.3f, 10.0f}, {1.75f, 14.0f}}) {
        const Drawn d = draw([] { return titled_card<int>(std::nullopt, std::nullopt, body()); }, scale);
        EXPECT_EQ(quad_in(d, widgets::Palette::surface_1), nullptr) << "no header strip";
        EXPECT_EQ(quad_in(d, header_underline), nullptr) << "no underline";
        ASSERT_FALSE(d.quads.empty());
        // The card's frame is drawn before its contents, so it is the first quad. The check above
        // must stop the test on an empty list, where front() is undefined.
        const auto& card = d.quads.front();
        EXPECT_EQ(card.quad.border.radius, toolkit::render::Radius(3));
        // At scale 1.3 this is 40 + 2 × 10 = 60.
        EXPECT_EQ(card.quad.bounds.width, 40 + 2 * pad) << scale;
        const auto* mark = quad_in(d, body_mark);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->quad.bounds.x - card.quad.bounds.x, pad) << scale;
    }
}

// The card sits in a 200-pixel container so that there is spare width between title and trailing
// element; a card shrunk to its contents could not show the push to the right.
TEST(Builders, TheHeaderStripIsTwentyOnePixelsAtEveryScaleWithItsTrailingAtTheRightEnd) {
    for (const float scale : {1.0f, 1.75f}) {
        const Drawn d = draw(
            []() -> El {
                return toolkit::widgets::Container<int>(
                           titled_card<int>(std::string("Chain"), El(muted_text<int>("end")), body()))
                    .width(px(200));
            },
            scale);
        const auto* strip = quad_in(d, widgets::Palette::surface_1);
        const auto* line = quad_in(d, header_underline);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(strip->quad.bounds.height, header_strip_height);
        EXPECT_EQ(strip->quad.border.radius, toolkit::render::Radius(3, 3, 0, 0));
        // The underline starts where the strip ends, so its one pixel adds to the strip's height
        // and is not part of it.
        EXPECT_EQ(line->quad.bounds.y, strip->quad.bounds.bottom());
        EXPECT_EQ(line->quad.bounds.height, 1);
        // The title is put in capitals by the card, while the trailing element keeps the text it
        // was built with.
        const auto* title = text_of(d, "CHAIN");
        const auto* trailing = text_of(d, "end");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(trailing, nullptr);
        EXPECT_EQ(title->text.size, widgets::caption_size);
        EXPECT_GT(trailing->position.x, strip->quad.bounds.x + 150) << "pushed to the right end";
    }
    // Trailing alone still makes the strip, with the element at its right.
    const Drawn d = draw([]() -> El {
        return toolkit::widgets::Container<int>(titled_card<int>(std::nullopt, El(muted_text<int>("end")), body()))
            .width(px(200));
    });
    ASSERT_NE(quad_in(d, widgets::Palette::surface_1), nullptr);
    ASSERT_NE(text_of(d, "end"), nullptr);
    EXPECT_GT(text_of(d, "end")->position.x, 150);
}

// The ß becomes two letters and the single ﬁ ligature becomes F and I, so a conversion that swaps
// one character for one character would fail here.
TEST(Builders, CaptionsAreInCapitalsWithTheFullMapping) {
    const Drawn d = draw([]() -> El {
        return toolkit::widgets::Column<int>()
            .push(caption_text<int>("Hz", px(40)))
            .push(labelled_row<int>("Straße", body()))
            .push(mono_caption<int>("ﬁx"));
    });
    EXPECT_NE(text_of(d, "HZ"), nullptr);
    EXPECT_NE(text_of(d, "STRASSE"), nullptr);
    EXPECT_NE(text_of(d, "FIX"), nullptr);
    EXPECT_EQ(text_of(d, "HZ")->color, widgets::Palette::text_dim);
    EXPECT_EQ(text_of(d, "STRASSE")->color, widgets::Palette::text_muted);
}

TEST(Builders, LegendRowsSpaceTheirDotAndLabelByScaledSix) {
    // A half rounds up: 6 × 1.75 = 10.5 gives 11.
    for (const auto& [scale, gap] : {std::pair{1.0f, 6.0f}, {1.75f, 11.0f}}) {
        const Drawn d = draw(
            []() -> El {
                return toolkit::widgets::Column<int>()
                    .push(legend_entry<int>(body_mark, "harmonic"))
                    .push(legend_entry_with_size<int>(widgets::Palette::accent, "Model", 44, body()));
            },
            scale);
        const auto* dot = quad_in(d, body_mark);
        const auto* label = text_of(d, "harmonic");
        ASSERT_NE(dot, nullptr);
        ASSERT_NE(label, nullptr);
        // The dot does not scale: it is 8 pixels wide at both scales, and the radius of 4, half of
        // that, makes it round.
        EXPECT_EQ(dot->quad.bounds.width, 8);
        EXPECT_EQ(dot->quad.border.radius, toolkit::render::Radius(4));
        EXPECT_EQ(label->position.x - dot->quad.bounds.right(), gap) << scale;
        // The fixed label width puts the control 8 + gap + 44 + gap from the row's start.
        const auto* model_dot = quad_in(d, widgets::Palette::accent);
        const auto* control = quad_in(d, body_mark);  // the first is the legend dot; find the box
        ASSERT_NE(model_dot, nullptr);
        // The legend dot and the body share a colour, so the width of 40 picks out the body from
        // the 8-pixel dot.
        for (const auto& q : d.quads)
            if (std::get_if<widgets::Color>(&q.background) && std::get<widgets::Color>(q.background) == body_mark &&
                q.quad.bounds.width == 40)
                control = &q;
        // That comes to 8 + 6 + 44 + 6 = 64 at scale 1 and 8 + 11 + 44 + 11 = 74 at 1.75; the
        // label's 44 is not scaled.
        EXPECT_EQ(control->quad.bounds.x - model_dot->quad.bounds.x, 8 + gap + 44 + gap) << scale;
    }
}

// Tries both neighbours of 34 and both ends of the byte range, all of which fall back to the
// clipboard glyph.
TEST(Builders, OnlyIconCodeThirtyFourIsTheCopyGlyph) {
    EXPECT_EQ(icon_glyph(34), copy_glyph);
    for (const int code : {0, 33, 35, 255})
        EXPECT_EQ(icon_glyph(static_cast<std::uint8_t>(code)), clipboard_text_glyph) << code;
}

}  // namespace
}  // namespace velmar::builders
