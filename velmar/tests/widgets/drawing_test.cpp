/*
 * Draws with the widgets' free drawing functions into a bare renderer and checks the commands left
 * in its scene, so no window or golden image is needed. A test makes its own Drawn, passes that
 * renderer to the functions, then reads the result back by index: path for geometry, gradient for
 * quads. The index counts commands in the order they were drawn, so a draw added earlier in a test
 * shifts what the later indices find.
 */
#include "velmar/src/widgets/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/src/render/command.h"
#include "velmar/src/widgets/fonts.h"

namespace velmar::widgets {
namespace {

using toolkit::render::AngleGradient;
using toolkit::render::Command;
using toolkit::render::Path;

constexpr float pi = std::numbers::pi_v<float>;

struct Drawn {
    Renderer r;
    Drawn() { r.reset({400, 400}); }
    [[nodiscard]] const std::vector<Command>& commands() const { return r.scene().base; }
    // The path that the n-th piece of geometry strokes or fills.
    [[nodiscard]] const Path& path(std::size_t n = 0) const {
        // A bad index or another kind of command throws here and fails the test. The first stroke
        // or fill wins; later ones in the same geometry are not looked at.
        const auto& g = std::get<toolkit::render::GeometryCommand>(commands().at(n));
        for (const auto& c : g.geometry->commands) {
            if (auto* s = std::get_if<toolkit::render::StrokeCommand>(&c)) return s->path;
            if (auto* f = std::get_if<toolkit::render::FillCommand>(&c)) return f->path;
        }
        ADD_FAILURE() << "no path";
        // ADD_FAILURE does not leave the function, and the returned reference has to outlive the
        // call, hence the static.
        static const Path none;
        return none;
    }
    [[nodiscard]] const AngleGradient& gradient(std::size_t n) const {
        return std::get<AngleGradient>(std::get<toolkit::render::QuadCommand>(commands().at(n)).background);
    }
};

// Keeps the order of the segments and skips arcs and other kinds, so it suits polylines only.
std::vector<Point> points_of(const Path& p) {
    std::vector<Point> out;
    for (const auto& s : p.segments()) {
        if (auto* m = std::get_if<Path::MoveTo>(&s)) out.push_back(m->p);
        if (auto* l = std::get_if<Path::LineTo>(&s)) out.push_back(l->p);
    }
    return out;
}

TEST(Drawing, NothingToStrokeDrawsNothing) {
    Drawn d;
    stroke_polyline(d.r, {}, 1, Palette::text);
    stroke_point_slice(d.r, {}, 1, Palette::text);
    fill_under_curve(d.r, {}, 10, Palette::text, {0, 0, 10, 10});
    stroke_waveform(d.r, {}, 0, 0, 10, 1, 10, 1, Palette::text);
    stroke_mapped_points(d.r, {}, {}, 1, Palette::text);
    stroke_dashed_polyline(d.r, {}, 3, 2, 1, Palette::text, {0, 0, 10, 10});
    EXPECT_TRUE(d.commands().empty());
}

TEST(Drawing, ArcsRunFromTheSmallerAngleClockwiseFromTheTop) {
    Drawn d;
    stroke_arc(d.r, 50, 50, 10, pi, pi / 2, 2, Palette::text);
    stroke_arc(d.r, 50, 50, 10, pi / 2, pi, 2, Palette::text);
    // The arguments count from 12 o'clock and the path from 3 o'clock, a quarter turn less: pi / 2
    // becomes 0 and pi becomes pi / 2.
    const auto& a = std::get<Path::Arc>(d.path(0).segments().at(0));
    const auto& b = std::get<Path::Arc>(d.path(1).segments().at(0));
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
    EXPECT_FLOAT_EQ(a.start, 0.0f) << "3 o'clock on the path's own angles";
    EXPECT_FLOAT_EQ(a.end, pi / 2);
}

TEST(Drawing, CircleOfFortyEighthsClosesAndHalvesBelow) {
    Drawn d;
    stroke_circle(d.r, 50, 50, 10, 0, 48, 1, Palette::text);
    stroke_circle(d.r, 50, 50, 10, 0, 24, 1, Palette::text);
    const auto full = points_of(d.path(0));
    // 48 steps take 49 points, the last repeating the first.
    ASSERT_EQ(full.size(), 49u);
    EXPECT_NEAR(full.front().x, full.back().x, 1e-4);
    EXPECT_NEAR(full.front().y, full.back().y, 1e-4);
    const auto half = points_of(d.path(1));
    EXPECT_NEAR(half.front().x, 60, 1e-4);
    EXPECT_NEAR(half.back().x, 40, 1e-4);
    // y grows downwards, so the lower half has the larger y.
    for (Point p : half) EXPECT_GE(p.y, 50 - 1e-4) << "through 6 o'clock";
}

TEST(Drawing, InnerShadesStayInsideFlatRectangles) {
    Drawn d;
    panel_background(d.r, {0, 0, 100, 3});  // its shade lies 1 px inside: 1 px high
    fill_track(d.r, {0, 10, 100, 1}, 3, 1);
    fill_idle_face(d.r, {0, 20, 100, 1}, 3, Palette::surface_6, Palette::surface_3, 1);
    // Indices 1, 4 and 7 run on across the three calls above. Offsets are fractions of the height.
    EXPECT_FLOAT_EQ(d.gradient(1).stops[1].offset, 0.5f) << "panel shade";
    EXPECT_FLOAT_EQ(d.gradient(4).stops[1].offset, 0.5f) << "track shade";
    const AngleGradient& gloss = d.gradient(7);
    ASSERT_EQ(gloss.stops.size(), 4u);
    EXPECT_FLOAT_EQ(gloss.stops[1].offset, 0.5f) << "d = 0.5: gloss and shade meet in the middle";
    EXPECT_FLOAT_EQ(gloss.stops[2].offset, 0.5f);
}

TEST(Drawing, FilterResponseIsClampedBetweenItsTopAndBottomLines) {
    Drawn d;
    // A low cutoff falls far below −24 dB at the top of the axis; DC sits at 0 dB.
    stroke_filter_response(d.r, 200, 0, 100, 100, 0, 0, 100, 1, Palette::text);
    for (Point p : points_of(d.path())) {
        EXPECT_GE(p.y, 8.0f);
        EXPECT_LE(p.y, 86.0f);
    }
    // Without this, a curve that stayed between the lines and never met the lower one would pass
    // too.
    EXPECT_NEAR(points_of(d.path()).back().y, 86.0f, 1e-4);
}

TEST(Drawing, TextHelpers) {
    EXPECT_FLOAT_EQ(text_width_estimate("100", 9), 16.2f);
    // Two characters × 10 × 0.6 = 12. The minus sign alone is three bytes in UTF-8, so counting
    // bytes would give 24.
    EXPECT_FLOAT_EQ(text_width_estimate("−6", 10), 12.0f) << "characters, not bytes";
    Drawn d;
    draw_text(d.r, "Rise", fonts::regular, 11, 30, 40, toolkit::core::Horizontal::Right, Palette::text,
              {0, 0, 100, 100});
    const auto& t = std::get<toolkit::render::TextCommand>(d.commands().at(0));
    EXPECT_EQ(t.text.align_y, toolkit::core::Vertical::Center);
    EXPECT_EQ(t.text.align_x, toolkit::core::Horizontal::Right);
    EXPECT_FLOAT_EQ(t.text.line_height, 1.3f);
}

}  // namespace
}  // namespace velmar::widgets
