// Golden images of the renderer's primitives: quads, strokes, gradients, texts.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "toolkit/src/render/cache.h"
#include "toolkit/src/text/shaper.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::render {
namespace {

using core::Color;
// Draws scenes with a Renderer into an Offscreen and checks the pixels of the presented frame. A
// picture starts with reset, then takes quads and text directly, or shapes collected in a Frame
// and passed on as Geometry. Golden tests hand the result to expect_golden. Two cache tests
// produce one scene by two routes and compare the bytes, and the third counts how often the
// drawing callback runs. The others read chosen pixels whose values follow from blending, or whose
// colour shows that a valid shape survived the bad input before it. Tests that draw text load the
// fonts first.
constexpr float pi = std::numbers::pi_v<float>;

AngleGradient gradient(float angle, std::initializer_list<ColorStop> stops) {
    AngleGradient g{angle, {}};
    for (auto s : stops) g.add_stop(s.offset, s.color);
    return g;
}

TEST(RenderGolden, QuadsWithRadiiBordersShadowsAndGradients) {
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({400, 220});
    // Four different radii, one of them zero, so that corners swapped with each other change the
    // picture.
    r.fill_quad(Quad({20, 20, 80, 60}, {{}, 0, Radius(0, 12, 24, 4)}), Color::hex(0x5b8cff));
    r.fill_quad(Quad({120, 20, 80, 60}, {Color::hex(0xffcc00), 3, Radius(10)}), Color::hex(0x30343d));
    r.fill_quad(Quad({220, 20, 80, 60}, {{}, 0, Radius(6)}, {Color::black().with_alpha(0.8f), {0, 4}, 10}),
                Color::hex(0xe6e8ec));
    r.fill_quad(Quad({320, 20, 60, 60}, {{}, 0, Radius(30)}, {Color::hex(0x5b8cff, 0.6f), {0, 0}, 4}),
                Color::hex(0x25282f));
    r.fill_quad(Quad({20, 110, 110, 80}, {{}, 0, Radius(8)}),
                gradient(pi / 2, {{0, Color::hex(0xff0000)}, {1, Color::hex(0x0000ff)}}));
    r.fill_quad(Quad({150, 110, 110, 80}, {Color::white().with_alpha(0.5f), 1, Radius(8)}, {Color::black(), {0, 1}, 2}),
                gradient(pi, {{0, Color::hex(0x444a57)}, {0.5f, Color::hex(0x2a2e36)}, {1, Color::hex(0x15171b)}}));
    AngleGradient eight{pi / 4, {}};
    // Offsets step by 1/7: the first eight stops run from 0 to 1, and the last two, at 8/7 and
    // 9/7, lie past the end, so the golden also covers surplus stops.
    for (int i = 0; i < 10; ++i) eight.add_stop(static_cast<float>(i) / 7.0f, i % 2 ? Color::white() : Color::black());
    r.fill_quad(Quad({280, 110, 100, 80}, {{}, 0, Radius(0)}), eight);
    // The golden check looks at the last presented frame, so this has to come after the last quad
    // and before expect_golden.
    o.present({400, 220}, 1.0f, Color::hex(0x1b1d22));
    testing::expect_golden(o, "quads");
}

TEST(RenderGolden, StrokesCapsJoinsDashesArcsAndGradients) {
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({400, 240});
    Frame f({400, 240});
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    for (int i = 0; i < 3; ++i) {
        float y = 25.0f + 25.0f * static_cast<float>(i);
        f.stroke(Path::line({30, y}, {150, y}), Stroke{Color::hex(0xe6e8ec), 8, caps[i]});
    }
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (int i = 0; i < 3; ++i) {
        // The three corners start at x = 190, 260 and 330, each 50 wide, so the last ends at 380,
        // inside the 400-pixel picture.
        float x = 190.0f + 70.0f * static_cast<float>(i);
        f.stroke(Path::polyline({{x, 90}, {x + 25, 25}, {x + 50, 90}}),
                 Stroke{Color::hex(0x5b8cff), 9, LineCap::Butt, joins[i]});
    }
    Stroke dashed{Color::hex(0xffcc00), 2, LineCap::Butt};
    dashed.dash = {{10, 5}, 0};
    f.stroke(Path::line({30, 120}, {370, 120}), dashed);
    // The pattern repeats every 10 + 5 = 15 pixels, so 7.5 shifts it by half a period, and the two
    // dashed lines show whether the offset is honoured.
    dashed.dash.offset = 7.5f;
    f.stroke(Path::line({30, 132}, {370, 132}), dashed);
    f.stroke(Path().arc({70, 190}, 35, -pi / 2, pi / 4), Stroke{Color::hex(0x3ecf8e), 1.75f, LineCap::Round});
    f.stroke(Path().arc({160, 190}, 35, pi, 2 * pi), Stroke{Color::hex(0xff6b6b), 3.5f, LineCap::Round});
    // The gradient's end points are the corners of the zigzag's bounding box, so the colour
    // changes across the whole path rather than anew on each segment.
    PointGradient g{{210, 160}, {300, 220}, {}};
    g.add_stop(0, Color::hex(0xff0080)).add_stop(1, Color::hex(0x00e0ff));
    f.stroke(Path::polyline({{210, 220}, {240, 160}, {270, 220}, {300, 160}}),
             Stroke{g, 4, LineCap::Round, LineJoin::Round});
    // The circle's centre (350, 190) is the midpoint of the gradient's ends, which puts the middle
    // stop there. The last stop has zero alpha, so one side fades into the background.
    PointGradient disc{{320, 155}, {380, 225}, {}};
    disc.add_stop(0, Color::hex(0xffffff)).add_stop(0.5f, Color::hex(0x5b8cff)).add_stop(1, Color::hex(0x1b1d22, 0.0f));
    f.fill(Path().circle({350, 190}, 30), Fill{disc});
    // Pixel-snapped 1-px lines, as the display grids draw them.
    f.fill_quad(Quad({20, 145, 360, 1}), Color::hex(0x3c414c));
    // Drawn without snapping, a line from 199.5 to 200.5 would be spread at half strength over two
    // pixel columns.
    f.fill_quad(Quad({199.5f, 100, 1, 40}), Color::hex(0x3c414c));
    // The frame's shapes reach the renderer only here, as one geometry, so anything added to the
    // picture through f must come before this.
    r.draw_geometry(f.into_geometry());
    o.present({400, 240}, 1.0f, Color::hex(0x1b1d22));
    testing::expect_golden(o, "strokes");
}

TEST(RenderGolden, TextInEveryFaceAlignedClippedWithIconsAndFallback) {
    testing::load_fonts();
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({420, 300});
    // A clip as large as the picture, for the texts that are not meant to be cut.
    const core::Rectangle all{0, 0, 420, 300};
    struct Line {
        text::Font font;
        const char* sample;
    };
    const Line lines[] = {{{"Geist", text::Weight::Normal}, "Geist Regular — Formant 440 Hz"},
                          {{"Geist", text::Weight::Medium}, "Geist Medium — Vowel pad"},
                          {{"Geist", text::Weight::Semibold}, "Geist SemiBold — Kavri"},
                          {{"Geist Mono", text::Weight::Normal}, "Geist Mono 0123456789"},
                          {{"Geist Mono", text::Weight::Medium}, "Geist Mono Medium -12.5 dB"}};
    // Centre line of the first sample; the five lines fall at 20, 46, 72, 98 and 124, which leaves
    // the icons at 160 clear.
    float y = 20;
    for (const auto& l : lines) {
        r.fill_text(text::Text{l.sample, 16, 1.3f, l.font, core::Horizontal::Left, core::Vertical::Center}, {20, y},
                    Color::hex(0xe6e8ec), all);
        y += 26;
    }
    // Phosphor's copy and clipboard icons, the toolkit's chevron, and a braille glyph from a system face.
    r.fill_text(text::Text{"\uE1CA \uE198", 22, 1.3f, {"Phosphor"}, core::Horizontal::Left, core::Vertical::Center},
                {20, 160}, Color::hex(0x5b8cff), all);
    r.fill_text(text::Text{"Preset \uE800 \u283F", 16, 1.3f, {}, core::Horizontal::Left, core::Vertical::Center},
                {110, 160}, Color::hex(0xe6e8ec), all);
    // Anchors: left, centre and right of the guide at x = 210, centred on y.
    r.fill_quad(Quad({209.5f, 185, 1, 75}), Color::hex(0xff6b6b));
    const core::Horizontal aligns[] = {core::Horizontal::Left, core::Horizontal::Center, core::Horizontal::Right};
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 197, 222 and 247, within the red guide's span of 185 to 260. The grey
        // line drawn at each row shows the vertical centring as the guide shows the horizontal.
        float ty = 197.0f + 25.0f * static_cast<float>(i);
        r.fill_quad(Quad({150, ty, 120, 1}), Color::hex(0x3c414c));
        r.fill_text(text::Text{"Anchor", 14, 1.3f, {}, aligns[i], core::Vertical::Center}, {210, ty},
                    Color::hex(0xe6e8ec), all);
    }
    // Clipped to a box narrower than the text.
    r.fill_quad(Quad({20, 270, 120, 20}, {Color::hex(0x3c414c), 1, 0}), Color::transparent());
    // The clip is the outlined box itself, and the text starts 4 pixels inside its left edge, so
    // only the right end is cut.
    r.fill_text(text::Text{"Clipped text that runs on", 14, 1.3f, {}, core::Horizontal::Left, core::Vertical::Center},
                {24, 280}, Color::hex(0xe6e8ec), {20, 270, 120, 20});
    o.present({420, 300}, 1.0f, Color::hex(0x1b1d22));
    testing::expect_golden(o, "text");
}

// Small text keeps the shaper's advances: every glyph of a line sits within a quarter pixel of its
// pen position relative to its neighbours (glyphs on whole pixels drift up to a pixel apart), so
// letters and word gaps stay even.
TEST(RenderGolden, ElevenPixelTextSitsAtTheShapersAdvances) {
    testing::load_fonts();
    const text::Font geist{"Geist", text::Weight::Normal};
    auto eleven = [&](std::string content) {
        return text::Text{std::move(content), 11, 1.3f, geist, core::Horizontal::Left, core::Vertical::Center};
    };
    {
        // A row of stems: each one's ink centre, measured from the picture, against its pen.
        const std::string stems = "l l l l l l l l l l l l l l l l l l l l";
        app::Offscreen o;
        Renderer& r = o.renderer();
        r.reset({200, 16});
        // A fractional start, so that stems placed on whole pixels could not agree with their pens
        // by luck.
        const float left = 6.3f;
        r.fill_text(eleven(stems), {left, 8}, Color::white(), {0, 0, 200, 16});
        const app::Image& image = o.present({200, 16}, 1.0f, Color::black());
        // Ink per pixel column: the text is white on black, so the red byte, the first of every
        // four, is its coverage.
        std::vector<double> ink(static_cast<std::size_t>(image.width), 0.0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) ink[x] += image.rgba[(y * image.width + x) * 4];
        std::vector<double> centres;
        // No increment here: an empty column is skipped in the branch, and a stem's columns are
        // consumed by the inner loop.
        for (int x = 0; x < image.width;) {
            if (ink[x] <= 0) {
                ++x;
                continue;
            }
            // Ink-weighted mean of the column centres, hence the 0.5. Columns 6 and 7 with ink 100
            // and 300 give (650 + 2250) / 400 = 7.25.
            double sum = 0, moment = 0;
            for (; x < image.width && ink[x] > 0; ++x) sum += ink[x], moment += ink[x] * (x + 0.5);
            centres.push_back(moment / sum);
        }
        const auto line = text::shape(stems, geist, 11);
        // Stems and spaces alternate, so every second glyph's x is the pen of a stem; this relies
        // on one glyph per character.
        std::vector<float> pens;
        for (const auto& run : line->runs)
            for (std::size_t i = 0; i < run.glyphs.size(); i += 2) pens.push_back(run.glyphs[i].x);
        // Stems that touch would merge into one centre, and a blank one would give none. Stopping
        // here keeps the loop below from pairing the wrong stems or indexing past the end.
        ASSERT_EQ(centres.size(), pens.size());
        // Distances from the first stem cancel the left margin and the constant gap between a pen
        // and its stem's ink. Stem 0 would compare zero with zero, so the loop starts at 1.
        for (std::size_t i = 1; i < pens.size(); ++i)
            EXPECT_NEAR(centres[i] - centres[0], pens[i] - pens[0], 0.3) << "stem " << i;
    }
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({220, 84});
    const core::Rectangle all{0, 0, 220, 84};
    float y = 12;
    for (const char* label : {"Vel sens", "Vel curve", "Velocity", "Click to arm"}) {
        // Each label is drawn from a fractional and from a whole x, so the golden holds both
        // placements.
        r.fill_text(eleven(label), {10.4f, y}, Color::hex(0x9aa0a8), all);
        r.fill_text(eleven(label), {110.0f, y}, Color::hex(0xe9ebee), all);
        y += 20;
    }
    o.present({220, 84}, 1.0f, Color::hex(0x0a0b0d));
    testing::expect_golden(o, "text_eleven");
}

// The callback's count tells a redraw from a reuse. A repeat at the same size must leave it at 1,
// a change of height alone raises it to 2, and clear must raise it to 3 though the size stays the
// same.
TEST(RenderCache, RedrawsOnlyWhenClearedOrResized) {
    Cache cache;
    int draws = 0;
    auto draw = [&](Frame& f) {
        ++draws;
        f.fill_rectangle({0, 0, 10, 10}, Color::white());
    };
    Geometry a = cache.draw({100, 50}, draw);
    Geometry b = cache.draw({100, 50}, draw);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(a.data(), b.data());
    (void)cache.draw({100, 60}, draw);
    EXPECT_EQ(draws, 2);
    cache.clear();
    (void)cache.draw({100, 60}, draw);
    EXPECT_EQ(draws, 3);
}

// A cached layer is kept as pixels: the blitted frame must match the drawn one.
TEST(RenderCache, CachedLayerLooksLikeTheDrawnOne) {
    auto draw = [](Frame& f) {
        f.fill(Path().circle({40, 30}, 20), Color::hex(0x5b8cff));
        f.stroke(Path::line({4, 4}, {76, 56}), Stroke{Color::white(), 2});
    };
    app::Offscreen cached, plain;
    Cache cache;
    // Both offscreens get the same scene at the same offset; only the source of the geometry
    // differs, the cache for one and the frame itself for the other.
    for (app::Offscreen* o : {&cached, &plain}) {
        o->renderer().reset({100, 80});
        Frame f({80, 60});
        draw(f);
        o->renderer().draw_geometry(o == &cached ? cache.draw({80, 60}, draw) : f.into_geometry(), {10, 10});
        o->present({100, 80}, 1.0f, Color::black());
    }
    // Twice through the cache: the second frame blits the kept pixels.
    cached.renderer().reset({100, 80});
    cached.renderer().draw_geometry(cache.draw({80, 60}, draw), {10, 10});
    const app::Image& a = cached.present({100, 80}, 1.0f, Color::black());
    // Presented again without a reset, so this shows the scene that the loop above left in the
    // renderer.
    const app::Image& b = plain.present({100, 80}, 1.0f, Color::black());
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    int worst = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference is kept and
    // abs gives the true distance. Alpha is compared too.
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    EXPECT_LE(worst, 3);  // compositing an antialiased edge twice rounds once more
}

// Decorated quads are kept as pixels: the same look at a new place, or at the same place again,
// must come out as drawn directly.
TEST(RenderCache, KeptQuadsLookLikeTheDrawnOnes) {
    // Starts with its own reset, so that it can be called once per frame on the same renderer,
    // with dx moving all the quads together.
    auto scene = [](Renderer& r, float dx) {
        r.reset({300, 120});
        render::AngleGradient g{pi / 2, {}};
        g.add_stop(0, Color::hex(0x30343d)).add_stop(1, Color::hex(0x5b8cff));
        r.fill_quad(Quad({10 + dx, 10, 80, 60}, {Color::hex(0xffcc00), 2, Radius(8)}, {Color::black(), {0, 2}, 6}), g);
        r.fill_quad(Quad({110.4f + dx, 20.3f, 70, 50}, {{}, 0, Radius(0, 12, 4, 20)}, {}, false), Color::hex(0x3ecf8e));
        r.fill_quad(Quad({200 + dx, 10, 80, 80}, {Color::white(), 1, Radius(40)}), Color::hex(0x25282f, 0.5f));
        // Small ones are kept from their second frame at one place on.
        r.fill_quad(Quad({20.3f + dx, 90, 6, 6}, {{}, 0, Radius(3)}, {}, false), Color::hex(0x5b8cff, 0.7f));
        r.fill_quad(Quad({40 + dx, 85.6f, 12, 20}, {{}, 0, Radius(0, 0, 2, 2)}, {}, false), g);
    };
    // At 1.75 even whole positions can fall between device pixels: x = 10 becomes 17.5.
    for (float scale : {1.0f, 1.75f}) {
        app::Offscreen kept, plain;
        // With layer caching off, this offscreen supplies the directly drawn reference.
        plain.backend().set_layer_caching(false);
        // Repeated values test reuse in place, with a third frame for quads kept only from the
        // second on; a changed value tests reuse after a move, by fractions of a pixel too.
        for (float dx : {0.0f, 0.0f, 0.0f, 3.5f, 3.5f, 3.5f, 7.25f}) {
            scene(kept.renderer(), dx);
            scene(plain.renderer(), dx);
            const app::Image& a = kept.present({300, 120}, scale, Color::hex(0x1b1d22));
            const app::Image& b = plain.present({300, 120}, scale, Color::hex(0x1b1d22));
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            int worst = 0;
            for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
            EXPECT_LE(worst, 3) << "at scale " << scale << ", moved by " << dx;
        }
    }
}

// Plain rectangles of one colour are filled together where they share no pixel: the picture must
// be the one they make filled one by one, overlaps and shared edge pixels blended twice.
TEST(RenderBatch, PlainRectanglesOfOneColourLookAsFilledOneByOne) {
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({40, 20});
    const Color half = Color::white().with_alpha(0.5f);
    // These quads snap to whole pixels, which the checks below rely on: unsnapped, the last would
    // reach from 9.3 to 10.3 and tint column 10, which must stay black.
    for (int i = 0; i < 10; ++i) r.fill_quad(Quad({static_cast<float>(i) + 0.3f, 0, 1, 4}), half);  // columns
    r.fill_quad(Quad({0, 6, 6, 4}), half);  // overlapping: 4 ≤ x < 6 twice
    r.fill_quad(Quad({4, 6, 6, 4}), half);
    // Snapping is off here, so each of the two covers half of pixel 24.
    r.fill_quad(Quad({20, 12, 4.5f, 4}, {}, {}, false), Color::white());  // meeting in pixel 24
    r.fill_quad(Quad({24.5f, 12, 4, 4}, {}, {}, false), Color::white());
    const app::Image& img = o.present({40, 20}, 1.0f, Color::black());
    // Valid only for this picture, whose rows are 40 pixels long at scale 1.
    const auto red = [&](int x, int y) { return static_cast<int>(img.rgba[static_cast<std::size_t>(y * 40 + x) * 4]); };
    for (int x = 0; x < 10; ++x) EXPECT_NEAR(red(x, 2), 128, 2) << "column " << x;
    EXPECT_EQ(red(10, 2), 0);
    EXPECT_NEAR(red(2, 8), 128, 2);
    // Half white twice over black: 0.5 + 0.5 × 0.5 = 0.75, and 0.75 × 255 ≈ 191. Filling the two
    // as one shape would give 128.
    EXPECT_NEAR(red(5, 8), 191, 2);
    EXPECT_NEAR(red(8, 8), 128, 2);
    EXPECT_EQ(red(22, 14), 255);
    // Two half coverages blended in turn also make 0.75; joining the rectangles into one area
    // would give 255.
    EXPECT_NEAR(red(24, 14), 191, 2);
    EXPECT_EQ(red(26, 14), 255);
}

// Non-finite input must not wreck the frame for everything drawn after it.
TEST(RenderRobustness, NonFiniteInputDrawsNothingAndLaterShapesStillShow) {
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({20, 20});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Frame f({20, 20});
    f.stroke(Path::line({nan, 0}, {10, 10}), Stroke{Color::white(), 2});
    Stroke bad{Color::white(), 2};
    // A pattern of total length zero makes no headway along the path, so a loop stepping through
    // it would never end.
    bad.dash = {{0, 0}, 0};
    f.stroke(Path::line({0, 1}, {20, 1}), bad);
    // The offset is not finite either, which tests the placement of the geometry apart from the
    // shapes in it.
    r.draw_geometry(f.into_geometry(), {nan, 0});
    // The quad is finite, and only the translation around it is not. It must hold for this
    // callback alone, or the red quad below would be lost with it.
    r.with_translation({nan, nan}, [&] { r.fill_quad(Quad({0, 0, 5, 5}), Color::white()); });
    r.fill_quad(Quad({10, 10, 5, 5}), Color::hex(0xff0000));
    const app::Image& img = o.present({20, 20}, 1.0f, Color::black());
    // Pixel (12, 12) lies inside the red quad, which covers 10 to 15 both ways.
    const std::uint8_t* px = &img.rgba[(12 * 20 + 12) * 4];
    EXPECT_EQ(px[0], 255);
    // White would also have 255 in red, so green at zero is what tells the red quad from the bad
    // shapes.
    EXPECT_EQ(px[1], 0);
}

}  // namespace
}  // namespace toolkit::render

namespace toolkit::render {
namespace {

TEST(RenderRobustness, HugeAndNonFiniteSizesAreRefusedNotConverted) {
    testing::load_fonts();
    app::Offscreen o;
    Renderer& r = o.renderer();
    r.reset({20, 20});
    const float inf = std::numeric_limits<float>::infinity();
    // Finite, yet far beyond the range of int, where converting a float is undefined behaviour.
    // The next quad has an ordinary size and an infinite shadow offset.
    r.fill_quad(Quad({0, 0, 1e30f, 1e30f}, {}, {Color::black(), {0, 0}, 5}), Color::hex(0x00ff00));
    r.fill_quad(Quad({0, 0, 5, 5}, {}, {Color::black(), {inf, 0}, 5}), Color::hex(0x00ff00));
    // Text with a size that is not a number, then text of a normal size with an infinite value
    // after it, so each field is tested alone.
    r.fill_text(text::Text{"x", std::numeric_limits<float>::quiet_NaN(), 1.3f, {}, {}, {}}, {5, 5}, Color::white(),
                {0, 0, 20, 20});
    r.fill_text(text::Text{"x", 16, inf, {}, {}, {}}, {5, 5}, Color::white(), {0, 0, 20, 20});
    Cache cache;
    // A cached drawing of this size could not be kept as pixels, so the cache too has to cope
    // before any buffer is sized from it.
    r.draw_geometry(cache.draw({1e30f, 1e30f}, [](Frame& f) { f.fill_rectangle({0, 0, 1, 1}, Color::white()); }));
    r.fill_quad(Quad({10, 10, 5, 5}), Color::hex(0xff0000));
    const app::Image& img = o.present({20, 20}, 1.0f, Color::black());
    EXPECT_EQ(img.rgba[(12 * 20 + 12) * 4], 255);
    EXPECT_EQ(img.rgba[(12 * 20 + 12) * 4 + 1], 0) << "the huge green quad fills its clip, the red one still shows";
}

}  // namespace
}  // namespace toolkit::render
