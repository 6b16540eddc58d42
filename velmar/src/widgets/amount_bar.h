// A thin horizontal slider for one float parameter: a short track, a coloured fill (from the
// centre when bipolar) and a round handle. A click jumps to the pointer and a drag follows it;
// with Shift the drag turns fine and relative (a whole axis of travel moves a tenth of the
// range) with the cursor hidden and held; Ctrl-click or a double click resets.
#pragma once

#include <optional>

#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/drag_value.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"
#include "velmar/src/widgets/pointer_lock.h"

namespace velmar::widgets {

struct AmountBarState {
    std::optional<PointerLock> fine;  // a Shift drag in progress; empty in absolute mode
    DragValue fine_value{0.0f};       // its running normalised value
    float offset = 0.0f;              // added to the pointer in absolute mode, so leaving fine mode does not jump
    OpenGesture gesture;              // open while dragging
    std::optional<toolkit::core::Click> last_click;
    toolkit::core::Modifiers modifiers;
    bool hovered = false;

    [[nodiscard]] bool dragging() const { return gesture.is_open(); }
};

class AmountBar final : public toolkit::widget::Widget<ParamMessage>, public toolkit::widget::Fluent<AmountBar> {
public:
    static constexpr float default_height = 12.0f;

    explicit AmountBar(framework::params::FloatParam& param) : param_(param) {}

    // Anything but a fixed height means 12.
    AmountBar& height(toolkit::layout::Length h) { return set(height_, h); }
    AmountBar& width(toolkit::layout::Length w) { return set(width_, w); }
    AmountBar& color(Color c) { return set(color_, c); }
    AmountBar& bipolar(bool on) { return set(bipolar_, on); }
    AmountBar& disabled(bool on) { return set(disabled_, on); }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override { return {width_, height_}; }
    [[nodiscard]] toolkit::widget::Tag tag() const override { return toolkit::widget::Tag::of<AmountBarState>(); }
    [[nodiscard]] toolkit::widget::State state() const override {
        return toolkit::widget::State::make<AmountBarState>();
    }
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;
    void update(toolkit::widget::Tree& tree, const toolkit::core::Event& event, toolkit::layout::Layout layout,
                toolkit::core::Cursor cursor, toolkit::core::Clipboard& clipboard,
                toolkit::widget::Shell<ParamMessage>& shell, const toolkit::core::Rectangle& viewport) override;
    [[nodiscard]] toolkit::core::MouseInteraction mouse_interaction(
        const toolkit::widget::Tree& tree, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
        const toolkit::core::Rectangle& viewport) const override;

private:
    using Shell = toolkit::widget::Shell<ParamMessage>;

    void begin_fine(AmountBarState& state, toolkit::core::Point p) const;
    void leave_fine(AmountBarState& state, float t) const;
    void stop(AmountBarState& state, Shell& shell) const;
    void press(AmountBarState& state, toolkit::core::Point p, float t, Shell& shell) const;
    // One step of a drag to `p` (axis value t), or by the raw delta of a held pointer.
    void drag_step(AmountBarState& state, toolkit::core::Point p, float t, float length,
                   std::optional<toolkit::core::Vector> raw, Shell& shell) const;

    framework::params::FloatParam& param_;
    toolkit::layout::Length width_ = toolkit::layout::Length::fill();
    toolkit::layout::Length height_ = toolkit::layout::Length::shrink();
    Color color_ = Palette::accent;
    bool bipolar_ = false;
    bool disabled_ = false;
};

}  // namespace velmar::widgets
