// The header's oscilloscope: 1024 samples of the plug-in's output from the oscilloscope ring,
// one min–max column per pixel, each column joined to the one before it so that the trace never
// breaks. It has no interaction and no state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>

#include "dorvik/src/osc_buffer/osc_buffer.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// One column of the trace: its top and height in pixels.
struct ScopeColumn {
    float top = 0.0f;
    float height = 0.0f;
};

// Calls `column(i, c)` for each of `columns` columns over `samples`: column i covers its share of
// the samples (none when there are more columns than samples, which then sit on the centre
// line), each sample clamped to ±1 (one that is not a number is skipped), at `centre` with 0.45 ×
// `height` for full scale, and reaching the previous column's extreme.
template <class Column>
void for_each_scope_column(std::span<const float> samples, std::size_t columns, float centre, float height,
                           Column column);

class ScopeDisplay final : public LeafBase<ScopeDisplay, void> {
public:
    static constexpr float display_width = 112.0f;
    static constexpr float display_height = 32.0f;

    explicit ScopeDisplay(std::shared_ptr<const dorvik::osc_buffer::OscBuffer> ring) : ring_(std::move(ring)) {}

    ScopeDisplay& color(Color c) { return set(color_, c); }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override {
        return {toolkit::layout::px(display_width), toolkit::layout::px(display_height)};
    }
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;

private:
    std::shared_ptr<const dorvik::osc_buffer::OscBuffer> ring_;
    Color color_ = Palette::accent;
};

template <class Column>
void for_each_scope_column(std::span<const float> samples, std::size_t columns, float centre, float height,
                           Column column) {
    const std::size_t count = samples.size();
    float previous_low = centre, previous_high = centre;
    for (std::size_t i = 0; i < columns; ++i) {
        const std::size_t begin = count * i / columns;
        const std::size_t end = std::min(count * (i + 1) / columns, count);
        bool any = false;
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t k = begin; k < end; ++k) {
            if (std::isnan(samples[k])) continue;
            const float v = std::clamp(samples[k], -1.0f, 1.0f);
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
        const float y_low = any ? centre - lo * 0.45f * height : centre;
        const float y_high = any ? centre - hi * 0.45f * height : centre;
        if (i == 0) {
            previous_low = y_low;
            previous_high = y_high;
        }
        const float top = std::min(y_high, previous_low);
        const float bottom = std::max(y_low, previous_high);
        column(i, ScopeColumn{top, std::max(bottom - top, 1.5f)});
        previous_low = y_low;
        previous_high = y_high;
    }
}

}  // namespace velmar::widgets
