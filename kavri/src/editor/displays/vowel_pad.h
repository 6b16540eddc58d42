// The Main page's two-dimensional vowel control: across is "Vowel F2", down is "Vowel F1". It
// shows the selected table's vowels and the path through them, the set point with its guides,
// where the sounding voice is after modulation and the trail it left. A press jumps to the
// pointer and a drag follows it (clamped into the pad); Ctrl-click or a double click resets both.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/src/params/float_param.h"
#include "kavri/src/dsp/formant_table.h"
#include "kavri/src/editor/display_snapshot.h"
#include "kavri/src/editor/displays/vowel_trail.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/pad_drag.h"
#include "velmar/src/widgets/param_message.h"

namespace kavri::editor::displays {

using velmar::widgets::ParamMessage;

using dsp::PadPoint;  // pad units: x grows to the right, y downward, both 0..1

// The drag it shares with the other pads.
struct VowelPadState : velmar::widgets::PadDrag {};

// The pad rectangle inside the widget's bounds: 8.75 % of the width off each side, 11.25 % of
// the height above and below.
[[nodiscard]] toolkit::core::Rectangle pad_rect(const toolkit::core::Rectangle& bounds) noexcept;
[[nodiscard]] toolkit::core::Point pad_to_screen(const toolkit::core::Rectangle& pad, PadPoint p) noexcept;

// The pointer's place clamped into the pad, each axis (x first) pushed only when it changes.
void vowel_pad_set_from_point(framework::params::FloatParam& x, framework::params::FloatParam& y,
                              toolkit::widget::Shell<ParamMessage>& out, const toolkit::core::Rectangle& bounds,
                              float px, float py);

class VowelPad final : public velmar::widgets::LeafWidget<VowelPad, VowelPadState> {
public:
    VowelPad(framework::params::FloatParam& x, framework::params::FloatParam& y)
        : LeafWidget(toolkit::layout::Length::fill(), toolkit::layout::px(138)), x_(x), y_(y) {}

    // Where the sounding voice went and where it is (the snapshot's pad point while it is active):
    // the editor's, borrowed for as long as the view lives and read when the pad draws, so that a
    // tick that moves them needs no new view.
    VowelPad& trail(const VowelTrail& t) { return set(trail_, &t); }
    VowelPad& sounding(const DisplaySnapshot& s) { return set(sounding_, &s); }
    VowelPad& table(std::uint8_t t) { return set(table_, t); }

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    framework::params::FloatParam& x_;
    framework::params::FloatParam& y_;
    const VowelTrail* trail_ = nullptr;
    const DisplaySnapshot* sounding_ = nullptr;
    std::uint8_t table_ = 0;
};

}  // namespace kavri::editor::displays
