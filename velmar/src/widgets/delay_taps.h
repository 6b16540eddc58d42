// The delay's picture: its echo train on a time axis (the dry sound, then each repeat fading with
// the feedback and tinted by how narrow the loop's band is) and, below it, the feedback loop
// filter's response after one and after three passes. The echo point drags the time and the
// feedback; the two loop points drag the low and the high cut.
#pragma once

#include <optional>
#include <vector>

#include "framework/src/params/float_param.h"
#include "toolkit/src/render/command.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/handle_display.h"
#include "velmar/src/widgets/kept_picture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

struct DelayTapsState {
    HandleDrag drag;
    // The loop strip as last drawn; filled while drawing, which sees the tree as const. Dragging
    // the echo point leaves it as it is.
    struct StripLook {
        float low_cut, high_cut;
        Color accent;
        friend bool operator==(const StripLook&, const StripLook&) = default;
    };
    mutable KeptPicture<StripLook> strip;
};

class DelayTaps final : public LeafWidget<DelayTaps, DelayTapsState> {
public:
    // `time` and `feedback` are the values drawn: while synced the division's time, else the
    // live time and feedback.
    DelayTaps(framework::params::FloatParam& feedback_param, framework::params::FloatParam& high_cut_param, float time,
              float feedback)
        : feedback_param_(feedback_param), high_cut_param_(high_cut_param), time_(time), feedback_(feedback) {}

    // Only while the delay is not synced: without it there is no echo point.
    DelayTaps& time_param(framework::params::FloatParam& p) { return set(time_param_, &p); }
    // With it the loop filter strip and its two points are shown.
    DelayTaps& low_cut_param(framework::params::FloatParam& p) { return set(low_cut_param_, &p); }
    DelayTaps& accent(Color c) { return set(accent_, c); }

    // Where things lie inside the bounds.
    struct Geometry {
        float x0, y0, w, h;
        float echo_height;  // d
        float base;         // B
        float strip_top;    // S
        float strip_height;
        bool strip;
        float span;  // E, seconds across the echo area
    };
    [[nodiscard]] Geometry geometry(const toolkit::core::Rectangle& bounds) const;

    // One bar of the echo train: the dry sound first, then every repeat above -48 dB, at most 64
    // and none beyond the right edge.
    struct Tap {
        float x;
        float top;
        float level;  // of the bar's height, 0..1
    };
    [[nodiscard]] std::vector<Tap> taps(const Geometry& g) const;
    // How strongly later echoes take the loop's tint: more for a narrower loop band.
    [[nodiscard]] float tap_shade() const;

    enum class Role { Echo, LowCut, HighCut };
    struct Handle {
        Point at;
        Role role;
        HandleParams params;
    };
    // In order: the echo point (with a time parameter), the low and the high cut (with the strip).
    [[nodiscard]] std::vector<Handle> handles(const Geometry& g) const;

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    [[nodiscard]] float longest_time() const;  // T: the time parameter's largest value
    [[nodiscard]] float strip_level(const Geometry& g, float hz, float passes) const;
    void draw_echoes(toolkit::render::Renderer& r, const Geometry& g) const;
    void draw_strip(toolkit::render::Renderer& r, const Geometry& g) const;
    // The strip from its captions down, kept in the state while it looks the same.
    void draw_kept_strip(toolkit::render::Renderer& r, const DelayTapsState& state,
                         const toolkit::core::Rectangle& bounds, const Geometry& g) const;

    framework::params::FloatParam& feedback_param_;
    framework::params::FloatParam& high_cut_param_;
    framework::params::FloatParam* time_param_ = nullptr;
    framework::params::FloatParam* low_cut_param_ = nullptr;
    float time_;
    float feedback_;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
