// The colour of each modulation source, and the thin level bar drawn in it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/builders/rules.h"
#include "velmar/src/modulation/mod_snapshot.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/styles.h"

namespace velmar::modulation {

using widgets::Color;
using widgets::Palette;

// A source's colour; an index past the sources (which the snapshot never yields) draws dim.
[[nodiscard]] constexpr Color source_color(SourceIndex source) {
    return Palette::source_color(source).value_or(Palette::text_dim);
}

// The filled share of a level bar in thousandths: all of it without a level, none for NaN.
[[nodiscard]] inline std::uint16_t amount_pill_share(std::optional<float> level) {
    if (!level) return 1000;
    if (std::isnan(*level)) return 0;
    return static_cast<std::uint16_t>(std::lround(std::min(std::fabs(*level), 1.0f) * 1000.0f));
}

// A vertical level bar `width` wide that fills the height its parent gives it: the share from the
// bottom in `color`, over the colour at half brightness.
template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> amount_pill(Color color, std::optional<float> level, float width) {
    using toolkit::layout::Length;
    const std::uint16_t share = amount_pill_share(level);
    toolkit::widgets::Column<Message> bar;
    bar.width(toolkit::layout::px(width)).height(Length::fill());
    if (share < 1000)
        bar.push(toolkit::widgets::Space<Message>(Length::fill(),
                                                  Length::fill_portion(static_cast<std::uint16_t>(1000 - share))));
    if (share > 0)
        bar.push(
            builders::styled_box<Message>(Length::fill(), Length::fill_portion(share), widgets::fill_style(color)));
    return toolkit::widgets::Container<Message>(std::move(bar))
        .width(toolkit::layout::px(width))
        .height(Length::fill())
        .style(widgets::fill_style(widgets::lerp_color(color, Color::black(), 0.5f)));
}

}  // namespace velmar::modulation
