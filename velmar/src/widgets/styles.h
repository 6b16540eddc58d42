// The looks the panels and the editor hand to the toolkit's buttons and containers. Button
// styles take the status (disabled looks exactly like idle); some carry a value fixed when the
// view is built, passed before the status. None allocates: gradients are fixed stop arrays.
#pragma once

#include <optional>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/container.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

using toolkit::widgets::ButtonStatus;
using toolkit::widgets::ButtonStyle;
using toolkit::widgets::ContainerStyle;

[[nodiscard]] ButtonStyle outline_button_style(ButtonStatus status);
[[nodiscard]] ButtonStyle solid_button_style(ButtonStatus status);
[[nodiscard]] ButtonStyle browser_row_button_style(bool selected, ButtonStatus status);
[[nodiscard]] ButtonStyle filter_chip_button_style(bool selected, ButtonStatus status);
[[nodiscard]] ButtonStyle ghost_button_style(ButtonStatus status);
[[nodiscard]] ButtonStyle raised_button_style(bool selected, ButtonStatus status);
[[nodiscard]] ButtonStyle toggle_button_style(bool active, ButtonStatus status);
[[nodiscard]] ButtonStyle tinted_toggle_button_style(Color tint, bool on, ButtonStatus status);

[[nodiscard]] ContainerStyle route_swatch_style(Color color, bool bypassed);
[[nodiscard]] ContainerStyle route_stripe_style(Color color);
[[nodiscard]] ContainerStyle route_row_style(bool hovered);
[[nodiscard]] ContainerStyle destination_chip_style(bool highlighted, Color highlight,
                                                    std::optional<Color> route_color);
[[nodiscard]] ContainerStyle source_tile_style(std::optional<Color> color);
[[nodiscard]] ContainerStyle mini_route_style();
[[nodiscard]] ContainerStyle tooltip_style();
[[nodiscard]] ContainerStyle swatch_style(Color color);
[[nodiscard]] ContainerStyle key_hint_style();
[[nodiscard]] ContainerStyle dot_style(Color color);
[[nodiscard]] ContainerStyle card_header_style();
[[nodiscard]] ContainerStyle fill_style(Color color);
[[nodiscard]] ContainerStyle card_body_style();
[[nodiscard]] ContainerStyle panel_style();
[[nodiscard]] ContainerStyle well_style();
[[nodiscard]] ContainerStyle fx_slot_row_style(Color color, bool selected, bool highlighted);
[[nodiscard]] ContainerStyle fx_slot_well_style(Color color, bool lit);
[[nodiscard]] ContainerStyle fx_drag_ghost_style(Color color);

}  // namespace velmar::widgets
