// The choices of one parameter side by side as equal segments in a recessed track: the selected
// one raised, the hovered one faintly tinted; a press on another segment selects it in one
// complete gesture. Segments show a short text or a small waveform icon. Serves enumerated,
// integer (min + segment index) and boolean (off, on) parameters alike; the selection is never
// stored, always read from the parameter.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/src/params/bool_param.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/int_param.h"
#include "toolkit/src/text/font.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// A waveform over one period, t in 0 ≤ t < 1, drawn between −1 (bottom) and +1 (top).
using SegmentIcon = std::function<float(float)>;
// A static label or an icon.
using SegmentOption = std::variant<std::string_view, SegmentIcon>;

struct SegmentedState {
    std::optional<std::size_t> hovered;
};

class Segmented final : public LeafBase<Segmented, SegmentedState> {
public:
    static constexpr float default_height = 28.0f;

    Segmented(framework::params::EnumParam& param, std::vector<SegmentOption> options);
    Segmented(framework::params::IntParam& param, std::vector<SegmentOption> options);
    Segmented(framework::params::BoolParam& param, std::vector<SegmentOption> options);

    Segmented& font(toolkit::text::Font f) { return set(font_, std::move(f)); }
    Segmented& height(float h) { return set(height_, h); }
    Segmented& width(toolkit::layout::Length w) { return set(width_, w); }
    Segmented& accent(Color c) { return set(accent_, c); }
    Segmented& text_size(float s) { return set(text_size_, s); }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

    // Segment i of bounds: 2 px inside the bounds on every side and 2 px apart.
    [[nodiscard]] toolkit::core::Rectangle segment(const toolkit::core::Rectangle& bounds, std::size_t i) const;
    // The segment under `point`; the gaps and margins hit nothing.
    [[nodiscard]] std::optional<std::size_t> hit_test(const toolkit::core::Rectangle& bounds,
                                                      toolkit::core::Point point) const;
    // The segment that shows as selected, from the parameter's effective value.
    [[nodiscard]] std::size_t current() const;
    // One complete gesture for a press on segment i: BeginSet, the value when it changes, EndSet.
    void select(toolkit::widget::Shell<ParamMessage>& shell, std::size_t i) const;

private:
    // The number of steps a segment index maps onto: variants − 1, or max − min, at least 1.
    [[nodiscard]] int steps() const;

    ParamRef param_;
    std::vector<SegmentOption> options_;
    toolkit::text::Font font_{"Geist", toolkit::text::Weight::Normal};
    float height_ = default_height;
    toolkit::layout::Length width_ = toolkit::layout::Length::fill();
    Color accent_ = Palette::accent;
    float text_size_ = 11.0f;
};

}  // namespace velmar::widgets
