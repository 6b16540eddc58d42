/*
 * Checks the colour and style functions by calling them directly and comparing the returned
 * values, with no window or renderer involved. Button styles are functions of a status, some with
 * an on/off flag or a tint as well; container styles depend on their arguments alone. Expected
 * gradients and hover colours are rebuilt here from the palette with two small helpers, so a
 * palette change carries through, while a changed blend factor or stop order fails.
 */
#include "velmar/src/widgets/styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "velmar/src/widgets/gradients.h"

namespace velmar::widgets {
namespace {

using toolkit::render::AngleGradient;

constexpr ButtonStatus all_statuses[] = {ButtonStatus::Active, ButtonStatus::Hovered, ButtonStatus::Pressed,
                                         ButtonStatus::Disabled};

AngleGradient vertical(Color top, Color bottom) { return linear_gradient_180({{0, top}, {1, bottom}}); }
// Moves a colour 8 % of the way to white, the lift that a hovered raised button is expected to
// show.
Color tint(Color c) { return lerp_color(c, Color::white(), 0.08f); }

TEST(LerpColor, ClampsTheFactorAndBlendsAlpha) {
    const Color a{0.2f, 0.4f, 0.6f, 1.0f}, b{1.0f, 0.0f, 0.2f, 0.0f};
    // Factors outside 0 to 1 return an end colour unchanged instead of extrapolating to channels
    // out of range. Halfway, red is 0.2 + 0.5 × 0.8 = 0.6, and alpha is blended like the other
    // channels.
    EXPECT_EQ(lerp_color(a, b, -1), a);
    EXPECT_EQ(lerp_color(a, b, 2), b);
    const Color half = lerp_color(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.6f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
}

TEST(Gradients, ClampOffsetsAndKeepEightStops) {
    // The angle is stored in radians, so 90° becomes π/2, and the offsets -0.5 and 1.5 are pulled
    // in to 0 and 1.
    const AngleGradient g = linear_gradient_90({{-0.5f, Palette::text}, {1.5f, Palette::line}});
    EXPECT_FLOAT_EQ(g.angle, std::numbers::pi_v<float> / 2);
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(g.stops[0].offset, 0.0f);
    EXPECT_EQ(g.stops[1].offset, 1.0f);
    // Nine stops go in and eight remain. Only the count is checked, not which stop was left out.
    const AngleGradient many = linear_gradient_180({{0, Palette::text},
                                                    {0.1f, Palette::text},
                                                    {0.2f, Palette::text},
                                                    {0.3f, Palette::text},
                                                    {0.4f, Palette::text},
                                                    {0.5f, Palette::text},
                                                    {0.6f, Palette::text},
                                                    {0.7f, Palette::text},
                                                    {0.8f, Palette::line}});
    EXPECT_EQ(many.stops.size(), 8u);
}

TEST(Palette, SourceColoursByIndexAndNoneOutside) {
    EXPECT_EQ(Palette::source_color(0), Palette::accent);
    // Valid indices run from 0 to 12. One step outside at either end gives an empty result rather
    // than a wrapped or clamped colour.
    EXPECT_EQ(Palette::source_color(12), Color::hex(0x3FA886));
    EXPECT_FALSE(Palette::source_color(-1));
    EXPECT_FALSE(Palette::source_color(13));
}

TEST(ButtonStyles, DisabledLooksExactlyLikeIdle) {
    // Styles that take more than a status are wrapped in lambdas, once for on and once for off, so
    // that one loop can compare them all. A new button style is covered only once it is added
    // here.
    const std::vector<std::function<ButtonStyle(ButtonStatus)>> styles = {
        outline_button_style,
        solid_button_style,
        ghost_button_style,
        [](ButtonStatus s) { return browser_row_button_style(true, s); },
        [](ButtonStatus s) { return browser_row_button_style(false, s); },
        [](ButtonStatus s) { return filter_chip_button_style(true, s); },
        [](ButtonStatus s) { return filter_chip_button_style(false, s); },
        [](ButtonStatus s) { return raised_button_style(true, s); },
        [](ButtonStatus s) { return raised_button_style(false, s); },
        [](ButtonStatus s) { return toggle_button_style(true, s); },
        [](ButtonStatus s) { return toggle_button_style(false, s); },
        [](ButtonStatus s) { return tinted_toggle_button_style(Palette::sources[3], true, s); },
        [](ButtonStatus s) { return tinted_toggle_button_style(Palette::sources[3], false, s); },
    };
    for (std::size_t i = 0; i < styles.size(); ++i)
        EXPECT_EQ(styles[i](ButtonStatus::Disabled), styles[i](ButtonStatus::Active)) << "style " << i;
}

TEST(ButtonStyles, PressedRaisedAndTintedToggleDiffer) {
    const ButtonStyle raised = raised_button_style(false, ButtonStatus::Pressed);
    // Pressing swaps the two ends of the gradient, surface_3 on top instead of surface_6, and
    // takes the shadow's alpha to 0. Hovering keeps the resting order and tints both ends.
    EXPECT_EQ(raised.background, toolkit::render::Background(vertical(Palette::surface_3, Palette::surface_6)));
    EXPECT_EQ(raised.text_color, Palette::text_secondary);
    EXPECT_EQ(raised.shadow.color.a, 0.0f);
    // The difference the test is named for: a pressed raised button keeps its secondary text
    // colour, while a tinted toggle that is off brightens to the full one.
    EXPECT_EQ(tinted_toggle_button_style(Palette::sources[1], false, ButtonStatus::Pressed).text_color, Palette::text);

    const ButtonStyle hovered = raised_button_style(false, ButtonStatus::Hovered);
    EXPECT_EQ(hovered.background,
              toolkit::render::Background(vertical(tint(Palette::surface_6), tint(Palette::surface_3))));
    EXPECT_EQ(hovered.shadow.color, Color::black().with_alpha(0.45f));
    EXPECT_EQ(hovered.shadow.offset, (toolkit::core::Vector{0, 1}));
    EXPECT_EQ(hovered.border.radius, toolkit::render::Radius(5));
    EXPECT_EQ(tinted_toggle_button_style(Palette::sources[1], true, ButtonStatus::Active).text_color,
              Palette::sources[1]);
}

TEST(ButtonStyles, StatusDrivenColoursOfTheFlatStyles) {
    for (ButtonStatus s : all_statuses) {
        // Active and Disabled share the resting look, so two groups cover the four statuses.
        const bool engaged = s == ButtonStatus::Hovered || s == ButtonStatus::Pressed;
        const ButtonStyle solid = solid_button_style(s);
        EXPECT_EQ(solid.background, toolkit::render::Background(engaged ? Palette::surface_4 : Palette::surface_2));
        EXPECT_EQ(solid.text_color, engaged ? Palette::text : Palette::text_secondary);
        EXPECT_EQ(solid.border.color, Palette::surface_5);
        EXPECT_FALSE(solid.snap);
        const ButtonStyle outline = outline_button_style(s);
        // The outline style has no fill in any status and shows itself by its border alone, which
        // is transparent at rest. The ghost style does the reverse and gains a background while
        // engaged.
        EXPECT_FALSE(outline.background);
        EXPECT_EQ(outline.border.color, engaged ? Color::white().with_alpha(0.25f) : Color::transparent());
        EXPECT_TRUE(outline.snap);
        EXPECT_EQ(ghost_button_style(s).background.has_value(), engaged);
        EXPECT_EQ(toggle_button_style(false, s).text_color, engaged ? Palette::text : Palette::text_secondary);
    }
}

TEST(ContainerStyles, CornersBordersShadowsAndSnapping) {
    EXPECT_EQ(route_stripe_style(Palette::accent).border.radius, toolkit::render::Radius(6, 0, 0, 6));
    EXPECT_EQ(card_header_style().border.radius, toolkit::render::Radius(3, 3, 0, 0));
    EXPECT_EQ(route_swatch_style(Palette::accent, false).shadow.color, Palette::accent.with_alpha(0.35f));
    // With the flag set, the swatch gives up its own colour for a neutral surface, and its glow
    // goes too.
    EXPECT_EQ(route_swatch_style(Palette::accent, true).background, toolkit::render::Background(Palette::surface_5));
    EXPECT_EQ(route_swatch_style(Palette::accent, true).shadow.color.a, 0.0f);
    // With the flag set, the first colour wins for the border even though a second is given.
    // Without it the second is used, and if there is none the border has no width.
    EXPECT_EQ(destination_chip_style(true, Palette::text, Palette::accent).border.color, Palette::text);
    EXPECT_EQ(destination_chip_style(false, Palette::text, Palette::accent).border.color, Palette::accent);
    EXPECT_EQ(destination_chip_style(false, Palette::text, std::nullopt).border.width, 0.0f);
    EXPECT_EQ(source_tile_style(std::nullopt).shadow.blur_radius, 2.0f);
    EXPECT_EQ(source_tile_style(Palette::accent).border.color, Palette::accent);
    EXPECT_EQ(fx_slot_well_style(Palette::accent, false).border.color, Color::hex(0x0A0B0C));
    EXPECT_EQ(fx_drag_ghost_style(Palette::accent).shadow.offset, (toolkit::core::Vector{0, 4}));
    EXPECT_EQ(well_style().text_color, Palette::text_secondary);
    // std::get throws if the background holds another kind of fill, so this line also checks that
    // the panel is a gradient.
    const AngleGradient panel = std::get<AngleGradient>(*panel_style().background);
    // The top starts 55 % of the way to black, and the next stop follows at 12 % of the height.
    EXPECT_EQ(panel.stops[0].color, lerp_color(Palette::bg_1, Color::black(), 0.55f));
    EXPECT_FLOAT_EQ(panel.stops[1].offset, 0.12f);
    for (const ContainerStyle& s : {card_body_style(), panel_style(), well_style(), fill_style(Palette::line)})
        EXPECT_FALSE(s.snap);
    for (const ContainerStyle& s : {tooltip_style(), key_hint_style(), mini_route_style(), dot_style(Palette::line)})
        EXPECT_TRUE(s.snap);
}

}  // namespace
}  // namespace velmar::widgets
