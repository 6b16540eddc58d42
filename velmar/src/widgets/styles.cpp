/*
 * Maps a status and a few flags to plain style values; no function here keeps state, so the same
 * arguments give the same look. The public functions start from button() or container(), which
 * fill in the common fields, then add a border or shadow where the look needs one. Two gradients
 * carry depth: raised() is paired with drop_shadow() wherever it is used, while sunken() goes
 * without a shadow. Where several conditions hold at once, the order of the tests decides which
 * look wins.
 */
#include "velmar/src/widgets/styles.h"

#include "velmar/src/widgets/gradients.h"

namespace velmar::widgets {
namespace {

using toolkit::render::Background;
using toolkit::render::Border;
using toolkit::render::Radius;
using toolkit::render::Shadow;

// Share of white mixed into both gradient stops on hover, so the whole face lightens and the
// gradient keeps its direction.
constexpr float hover_tint = 0.08f;

// Lighter at the top: the look of something that stands out.
Background raised(bool tinted = false) {
    const float k = tinted ? hover_tint : 0.0f;
    return linear_gradient_180({{0, lerp_color(Palette::surface_6, Color::white(), k)},
                                {1, lerp_color(Palette::surface_3, Color::white(), k)}});
}
// Darker at the top: pressed in.
Background sunken(bool tinted = false) {
    const float k = tinted ? hover_tint : 0.0f;
    return linear_gradient_180({{0, lerp_color(Palette::surface_3, Color::white(), k)},
                                {1, lerp_color(Palette::surface_6, Color::white(), k)}});
}
Shadow drop_shadow() { return {Color::black().with_alpha(0.45f), {0, 1}, 2}; }

bool hovered(ButtonStatus s) { return s == ButtonStatus::Hovered; }
bool pressed(ButtonStatus s) { return s == ButtonStatus::Pressed; }
// The status holds one value at a time, so a pressed button is not hovered(); a look that reacts
// to both has to ask engaged().
bool engaged(ButtonStatus s) { return hovered(s) || pressed(s); }

// Border width, border colour and shadow keep the ButtonStyle defaults; callers set them on the
// returned value.
ButtonStyle button(std::optional<Background> background, Color text, Radius radius, bool snap = false) {
    ButtonStyle style;
    style.background = std::move(background);
    style.text_color = text;
    style.border.radius = radius;
    style.snap = snap;
    return style;
}

// Unlike in button(), snap has no default here, so each caller has to choose.
ContainerStyle container(std::optional<Background> background, Radius radius, bool snap) {
    ContainerStyle style;
    style.background = std::move(background);
    style.border.radius = radius;
    style.snap = snap;
    return style;
}

}  // namespace

ButtonStyle outline_button_style(ButtonStatus status) {
    ButtonStyle style = button(std::nullopt, Color::black(), 8, true);
    style.border.width = 1;
    // The border is 1 wide in every status and merely turns transparent, so hovering changes a
    // colour and not a width.
    style.border.color = engaged(status) ? Color::white().with_alpha(0.25f) : Color::transparent();
    return style;
}

ButtonStyle solid_button_style(ButtonStatus status) {
    ButtonStyle style = button(engaged(status) ? Palette::surface_4 : Palette::surface_2,
                               engaged(status) ? Palette::text : Palette::text_secondary, 8);
    style.border.width = 1;
    style.border.color = Palette::surface_5;
    return style;
}

ButtonStyle browser_row_button_style(bool selected, ButtonStatus status) {
    std::optional<Background> background;
    // Selection is tested first, so hovering a selected row changes nothing.
    if (selected)
        background =
            linear_gradient_90({{0, Palette::accent.with_alpha(0.14f)}, {1, Palette::accent.with_alpha(0.03f)}});
    else if (engaged(status))
        background = Color::white().with_alpha(0.03f);
    return button(background, Palette::text, 0);
}

ButtonStyle filter_chip_button_style(bool selected, ButtonStatus status) {
    Background background = selected          ? raised()
                            : engaged(status) ? Background(Color::white().with_alpha(0.035f))
                                              : Background(Color::black().with_alpha(0.18f));
    ButtonStyle style = button(background, selected || engaged(status) ? Palette::text : Palette::text_secondary, 6);
    if (selected) style.shadow = drop_shadow();
    return style;
}

ButtonStyle ghost_button_style(ButtonStatus status) {
    // The explicit optional gives the two branches a common type, which a bare colour and nullopt
    // would not have.
    return button(engaged(status) ? std::optional<Background>(Palette::surface_4) : std::nullopt,
                  engaged(status) ? Palette::text : Palette::text_secondary, 6);
}

ButtonStyle raised_button_style(bool selected, ButtonStatus status) {
    // Selected and pressed share the sunken face. The hover tint applies to a selected button
    // under the cursor but drops out while it is pressed, because hovered() is then false.
    // Pressing an unselected button leaves its text secondary.
    const bool in = selected || pressed(status);
    ButtonStyle style = button(in ? sunken(hovered(status)) : raised(hovered(status)),
                               selected ? Palette::text : Palette::text_secondary, 5);
    if (!in) style.shadow = drop_shadow();
    return style;
}

ButtonStyle toggle_button_style(bool active, ButtonStatus status) {
    std::optional<Background> background;
    // Pressed is tested before active, so an active button sinks while held; hover changes the
    // background of inactive buttons only. With none of the three the background stays empty.
    if (pressed(status))
        background = sunken();
    else if (active)
        background = raised();
    else if (hovered(status))
        background = Color::white().with_alpha(0.035f);
    ButtonStyle style = button(background, engaged(status) || active ? Palette::text : Palette::text_secondary, 6);
    if (active && !pressed(status)) style.shadow = drop_shadow();
    return style;
}

ButtonStyle tinted_toggle_button_style(Color tint, bool on, ButtonStatus status) {
    const bool in = on || pressed(status);
    // A button that is on takes the tint whatever its status; one that is off but pressed has the
    // sunken face with ordinary text.
    const Color text = on ? tint : engaged(status) ? Palette::text : Palette::text_secondary;
    ButtonStyle style = button(in ? sunken(hovered(status)) : raised(hovered(status)), text, 6);
    if (!in) style.shadow = drop_shadow();
    return style;
}

ContainerStyle route_swatch_style(Color color, bool bypassed) {
    ContainerStyle style = container(bypassed ? Palette::surface_5 : color, 4, true);
    // The zero offset centres the shadow on the swatch as a glow in its own colour; bypassing
    // removes it along with the colour.
    if (!bypassed) style.shadow = {color.with_alpha(0.35f), {0, 0}, 4};
    return style;
}

ContainerStyle route_stripe_style(Color color) { return container(color, Radius(6, 0, 0, 6), true); }

ContainerStyle route_row_style(bool hovered) {
    return container(hovered ? Color::white().with_alpha(0.035f) : Color::black().with_alpha(0.16f), 5, true);
}

ContainerStyle destination_chip_style(bool highlighted, Color highlight, std::optional<Color> route_color) {
    ContainerStyle style = container(Color::black().with_alpha(0.25f), 3, true);
    // The highlight wins when both are given. route_color is dereferenced only without a
    // highlight, and this condition then guarantees that it holds a value.
    if (highlighted || route_color) {
        style.border.width = 1;
        style.border.color = highlighted ? highlight : *route_color;
    }
    return style;
}

ContainerStyle source_tile_style(std::optional<Color> color) {
    // A colour means sunken, bordered and without shadow; no colour means raised, with a shadow
    // and no border set.
    ContainerStyle style = container(color ? sunken() : raised(), 4, true);
    if (color) {
        style.border.width = 1;
        style.border.color = *color;
    } else {
        style.shadow = drop_shadow();
    }
    return style;
}

ContainerStyle mini_route_style() { return container(Color::black().with_alpha(0.25f), 3, true); }

ContainerStyle tooltip_style() {
    ContainerStyle style = container(Palette::surface_4, 4, true);
    style.border.width = 1;
    style.border.color = Palette::surface_5;
    return style;
}

ContainerStyle swatch_style(Color color) { return container(color, 4, true); }

ContainerStyle key_hint_style() {
    ContainerStyle style = container(raised(), 3, true);
    style.shadow = drop_shadow();
    return style;
}

ContainerStyle dot_style(Color color) { return container(color, 2.5f, true); }

ContainerStyle card_header_style() {
    ContainerStyle style = container(Palette::surface_1, Radius(3, 3, 0, 0), false);
    style.text_color = Palette::text;
    return style;
}

ContainerStyle fill_style(Color color) { return container(color, 0, false); }

ContainerStyle card_body_style() {
    // The gradient is finished at 0.4 of the height, 80 px down in a 200 px card.
    ContainerStyle style =
        container(linear_gradient_180({{0, Palette::surface_3}, {0.4f, Palette::surface_2}}), 3, false);
    style.text_color = Palette::text;
    return style;
}

ContainerStyle panel_style() {
    // The top edge is bg_1 moved 55 % towards black; it is back to plain bg_1 at 0.12 of the
    // height, 24 px down in a 200 px panel.
    ContainerStyle style = container(
        linear_gradient_180({{0, lerp_color(Palette::bg_1, Color::black(), 0.55f)}, {0.12f, Palette::bg_1}}), 4, false);
    style.text_color = Palette::text;
    style.border.width = 1;
    style.border.color = Palette::bg_0;
    return style;
}

ContainerStyle well_style() {
    ContainerStyle style = container(
        linear_gradient_180({{0, lerp_color(Palette::bg_2, Color::black(), 0.55f)}, {0.15f, Palette::bg_2}}), 8, false);
    style.text_color = Palette::text_secondary;
    return style;
}

ContainerStyle fx_slot_row_style(Color color, bool selected, bool highlighted) {
    // Selection and highlight are independent: one sets face and shadow, the other the border, and
    // a row can show both. Without the highlight, color has no effect.
    ContainerStyle style = container(selected ? raised() : Background(Color::black().with_alpha(0.18f)), 6, true);
    if (highlighted) {
        style.border.width = 1;
        style.border.color = color;
    }
    if (selected) style.shadow = drop_shadow();
    return style;
}

ContainerStyle fx_slot_well_style(Color color, bool lit) {
    ContainerStyle style = container(Color::black().with_alpha(0.3f), 6, true);
    style.border.width = 1;
    style.border.color = lit ? color : Color::hex(0x0A0B0C);
    return style;
}

ContainerStyle fx_drag_ghost_style(Color color) {
    // Lightens just the top stop, unlike raised(true), which lightens both. The 0.08 is written
    // out here, so changing hover_tint does not reach it.
    ContainerStyle style = container(
        linear_gradient_180({{0, lerp_color(Palette::surface_6, Color::white(), 0.08f)}, {1, Palette::surface_3}}), 6,
        true);
    style.border.width = 1;
    style.border.color = color.with_alpha(0.6f);
    style.shadow = {Color::black().with_alpha(0.45f), {0, 4}, 10};
    return style;
}

}  // namespace velmar::widgets
