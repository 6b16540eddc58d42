// An editable picture of one ADSR envelope: the shape of its four parameters with three handles,
// the attack peak (attack time), the decay corner (decay time across, sustain level up and down)
// and the release end (release time), and optionally a row of the four values beneath.
#pragma once

#include <array>
#include <optional>

#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// The handles, in hit-test order.
enum class EnvelopeHandle { AttackPeak, DecayCorner, ReleaseEnd };

struct EnvelopeDisplayState {
    std::optional<toolkit::core::Click> last_click;
    toolkit::core::Point press;
    std::array<float, 4> start{};  // normalised attack, decay, sustain, release without host modulation
    toolkit::core::Modifiers modifiers;
    std::optional<EnvelopeHandle> dragged;
    std::optional<EnvelopeHandle> last_dragged;
    std::optional<EnvelopeHandle> hovered;
    bool travelled = false;               // the drag went a click's distance from its press
    std::array<OpenGesture, 2> gestures;  // of the dragged handle's parameters
};

class EnvelopeDisplay final : public toolkit::widget::Widget<ParamMessage>,
                              public toolkit::widget::Fluent<EnvelopeDisplay> {
public:
    static constexpr float value_row_height = 36.0f;

    EnvelopeDisplay(framework::params::FloatParam& attack, framework::params::FloatParam& decay,
                    framework::params::FloatParam& sustain, framework::params::FloatParam& release)
        : params_{&attack, &decay, &sustain, &release} {}

    EnvelopeDisplay& accent(Color c) { return set(accent_, c); }
    EnvelopeDisplay& show_values(bool on) { return set(show_values_, on); }
    // Of the shape area, without the value row.
    EnvelopeDisplay& width(toolkit::layout::Length w) { return set(width_, w); }
    EnvelopeDisplay& height(toolkit::layout::Length h) { return set(height_, h); }

    // The shape's five points (start, attack peak, decay corner, sustain end, release end) for
    // the plot, from the values with host modulation.
    [[nodiscard]] std::array<toolkit::core::Point, 5> shape(const toolkit::core::Rectangle& plot) const;
    // The plot: the shape area (the bounds without the value row) inset by 12 px.
    [[nodiscard]] toolkit::core::Rectangle plot(const toolkit::core::Rectangle& bounds) const;

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::widget::Tag tag() const override { return toolkit::widget::Tag::of<EnvelopeDisplayState>(); }
    [[nodiscard]] toolkit::widget::State state() const override {
        return toolkit::widget::State::make<EnvelopeDisplayState>();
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

    [[nodiscard]] float shape_height(float height) const;
    // The handle under `cursor` within reach; where two overlap, the one not dragged last.
    [[nodiscard]] std::optional<EnvelopeHandle> hit_test(const EnvelopeDisplayState& state,
                                                         const toolkit::core::Rectangle& plot,
                                                         toolkit::core::Cursor cursor) const;
    void press(EnvelopeDisplayState& state, const toolkit::core::Rectangle& plot, toolkit::core::Point at,
               Shell& shell) const;
    void drag_to(EnvelopeDisplayState& state, const toolkit::core::Rectangle& plot, toolkit::core::Point at,
                 Shell& shell) const;
    void draw_values(toolkit::render::Renderer& r, const toolkit::core::Rectangle& bounds, float shape_h) const;

    std::array<framework::params::FloatParam*, 4> params_;  // attack, decay, sustain, release
    Color accent_ = Palette::accent;
    bool show_values_ = false;
    toolkit::layout::Length width_ = toolkit::layout::Length::fill();
    toolkit::layout::Length height_ = toolkit::layout::Length::fill();
};

// EndSet for the parameters the handle's gestures hold (attack; decay then sustain; release).
void envelope_end_gesture(EnvelopeDisplayState& state, toolkit::widget::Shell<ParamMessage>& shell);

}  // namespace velmar::widgets
