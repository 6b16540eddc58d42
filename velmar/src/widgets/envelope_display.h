// An editable picture of one ADSR envelope: the shape of its four parameters with three handles,
// the attack peak (attack time), the decay corner (decay time across, sustain level up and down)
// and the release end (release time), and optionally a row of the four values beneath.
#pragma once

#include <array>
#include <optional>

#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "velmar/src/widgets/leaf_widget.h"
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

class EnvelopeDisplay final : public LeafWidget<EnvelopeDisplay, EnvelopeDisplayState> {
public:
    static constexpr float value_row_height = 36.0f;

    // Its width and height are of the shape area, without the value row.
    EnvelopeDisplay(framework::params::FloatParam& attack, framework::params::FloatParam& decay,
                    framework::params::FloatParam& sustain, framework::params::FloatParam& release)
        : params_{&attack, &decay, &sustain, &release} {}

    EnvelopeDisplay& accent(Color c) { return set(accent_, c); }
    EnvelopeDisplay& show_values(bool on) { return set(show_values_, on); }

    // The shape's five points (start, attack peak, decay corner, sustain end, release end) for
    // the plot, from the values with host modulation.
    [[nodiscard]] std::array<toolkit::core::Point, 5> shape(const toolkit::core::Rectangle& plot) const;
    // The plot: the shape area (the bounds without the value row) inset by 12 px.
    [[nodiscard]] toolkit::core::Rectangle plot(const toolkit::core::Rectangle& bounds) const;

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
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
};

// EndSet for the parameters the handle's gestures hold (attack; decay then sustain; release).
void envelope_end_gesture(EnvelopeDisplayState& state, toolkit::widget::Shell<ParamMessage>& shell);

}  // namespace velmar::widgets
