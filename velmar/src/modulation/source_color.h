// The colour of each modulation source, and the thin level bar drawn in it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "toolkit/src/widgets/container.h"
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
// bottom in `color`, over the colour at half brightness. The level is given, or read when the bar
// is drawn from where the editor keeps a live value (so that a chip's meter follows the audio
// without the view being built again); none, or no place to read it from, fills the bar.
template <class Message>
class AmountPill final : public toolkit::widget::Widget<Message> {
public:
    AmountPill(Color color, std::optional<float> level, float width) : color_(color), level_(level), width_(width) {}
    [[nodiscard]] static AmountPill live(Color color, const float* level, float width) {
        AmountPill pill(color, std::nullopt, width);
        pill.live_ = level;
        return pill;
    }

    // GUI thread.
    [[nodiscard]] toolkit::layout::Sizing size() const override {
        return {toolkit::layout::px(width_), toolkit::layout::Length::fill()};
    }
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) override {
        return toolkit::layout::Node(
            limits.resolve(toolkit::layout::px(width_), toolkit::layout::Length::fill(), {0, 0}));
    }
    void draw(const toolkit::widget::Tree&, toolkit::render::Renderer& r, const toolkit::theme::Theme&,
              const toolkit::theme::InheritedStyle&, toolkit::layout::Layout layout, toolkit::core::Cursor,
              const toolkit::core::Rectangle& viewport) const override {
        const toolkit::core::Rectangle b = layout.bounds();
        if (!b.intersects(viewport)) return;
        toolkit::widgets::draw_box(r, b, widgets::fill_style(widgets::lerp_color(color_, Color::black(), 0.5f)));
        const std::uint16_t share = amount_pill_share(live_ ? std::optional<float>(*live_) : level_);
        if (share == 0) return;
        // The share of the height in thousandths, from the bottom.
        const float empty = b.height * static_cast<float>(1000 - share) / 1000.0f;
        const float filled = b.height * static_cast<float>(share) / 1000.0f;
        toolkit::widgets::draw_box(r, {b.x, b.y + empty, b.width, filled}, widgets::fill_style(color_));
    }

private:
    Color color_;
    std::optional<float> level_;
    const float* live_ = nullptr;
    float width_;
};

template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> amount_pill(Color color, std::optional<float> level, float width) {
    return AmountPill<Message>(color, level, width);
}

}  // namespace velmar::modulation
