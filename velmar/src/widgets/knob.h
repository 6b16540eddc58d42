// The rotary control of one parameter: a 270° track with a value arc, a shaded face with a
// pointer and a label or value text below; when the modulation view decorates it, a ring with the
// reach of the routes that target it, a dot for the live value and an outline. Vertical drags
// (cursor hidden and held), the wheel, Ctrl-click or a double click (reset) change the parameter;
// the ring's drag changes a route's amount; with a source armed, a drag creates the route and a
// click applies the view's route changes. The face is cached until its look changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/src/param_map/param_change.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "toolkit/src/core/click.h"
#include "toolkit/src/render/cache.h"
#include "velmar/src/widgets/drag_value.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"
#include "velmar/src/widgets/pointer_lock.h"

namespace velmar::widgets {

using framework::param_map::ParamChange;

// The reach of the routes that target a knob: their source colours and two positions on its scale.
struct KnobRing {
    std::vector<Color> colors;
    float low = 0.0f;
    float high = 0.0f;  // either order
};

// While a modulation source is armed: the changes that create the route to this knob (none when
// it exists), those a click applies, and the route's amount.
struct ArmedSource {
    std::vector<ParamChange> create;
    std::vector<ParamChange> click;
    framework::params::FloatParam* amount = nullptr;
};

struct KnobState {
    struct ValueDrag {
        PointerLock lock;
        DragValue running;  // normalised, keeps what has not yet changed a stepped value
        OpenGesture gesture;
    };
    struct ArmedPress {
        PointerLock lock;
        float travelled;  // px since the press
    };
    struct RingDrag {
        PointerLock lock;
        DragValue amount;  // normalised
        framework::params::FloatParam* param;
        OpenGesture gesture;
    };
    struct FaceKey {
        Color accent, track;
        float value;
        bool highlighted, dragging, disabled, bipolar;
        friend bool operator==(const FaceKey&, const FaceKey&) = default;
    };

    std::optional<toolkit::core::Click> last_click;
    std::optional<ValueDrag> value_drag;
    std::optional<ArmedPress> armed_press;
    std::optional<RingDrag> ring_drag;
    // Filled while drawing, which sees the tree as const.
    mutable toolkit::render::Cache face;
    mutable std::optional<FaceKey> face_key;
    toolkit::core::Modifiers modifiers;
    float wheel = 0.0f;  // normalised wheel travel that has not changed the value yet
    bool ring_hovered = false;
    bool hovered = false;
};

class Knob final : public LeafBase<Knob, KnobState> {
public:
    enum class Kind { Float, Int, Sync };

    explicit Knob(framework::params::FloatParam& param) : param_(param), kind_(Kind::Float) {}
    explicit Knob(framework::params::IntParam& param) : param_(param), kind_(Kind::Int) {}
    // A SyncDivision parameter: "Hz" (free) or one of the twelve divisions.
    explicit Knob(framework::params::EnumParam& sync) : param_(sync), kind_(Kind::Sync) {}

    Knob& label(std::string text) { return set(label_, std::optional<std::string>(std::move(text))); }
    Knob& label_font(toolkit::text::Font f) {
        return set(label_font_, std::optional<toolkit::text::Font>(std::move(f)));
    }
    Knob& ring(KnobRing r) { return set(ring_, std::optional<KnobRing>(std::move(r))); }
    Knob& armed(ArmedSource a) { return set(armed_, std::optional<ArmedSource>(std::move(a))); }
    Knob& live_value(float v) { return set(live_value_, std::optional<float>(v)); }
    Knob& accent(Color c) { return set(accent_, c); }
    // The track's colour, for a knob on a face that the usual one would vanish into.
    Knob& track(Color c) { return set(track_, c); }
    Knob& ring_amount(framework::params::FloatParam& p) { return set(ring_amount_, &p); }
    Knob& outline(Color c) { return set(outline_, std::optional<Color>(c)); }
    Knob& diameter(float d) { return set(diameter_, d); }
    Knob& text_size(float s) { return set(text_size_, s); }
    Knob& show_value(bool on) { return set(show_value_, on); }
    Knob& bipolar(bool on) { return set(bipolar_, on); }
    Knob& disabled(bool on) { return set(disabled_, on); }
    Knob& highlighted(bool on) { return set(highlighted_, on); }

    // The bound parameter, which the modulation views read the knob's value from.
    [[nodiscard]] const ParamRef& param() const { return param_; }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

    // Whether the cursor is on the modulation ring (within 1.5 px of its radius) of a knob that lets
    // the ring be dragged.
    [[nodiscard]] bool ring_hit(const toolkit::core::Rectangle& bounds, toolkit::core::Cursor cursor) const;

private:
    [[nodiscard]] bool has_text() const { return label_ || show_value_; }
    void end_gestures(KnobState& state, Shell& shell) const;
    void drag_step(KnobState& state, toolkit::core::Vector d, Shell& shell) const;
    void press(KnobState& state, const toolkit::core::Rectangle& bounds, toolkit::core::Point at, Shell& shell) const;
    void release(KnobState& state, const toolkit::core::Rectangle& bounds, toolkit::core::Cursor cursor,
                 Shell& shell) const;
    void wheel(KnobState& state, const toolkit::core::WheelScrolled& w, Shell& shell) const;
    void push_set(Shell& shell, float x) const;
    void push_reset(Shell& shell) const;
    [[nodiscard]] bool wheel_changes(float target) const;
    void draw_face(toolkit::render::Frame& frame, const KnobState::FaceKey& key) const;
    void draw_overlay(toolkit::render::Frame& frame, const KnobState& state) const;

    ParamRef param_;
    Kind kind_;
    std::optional<std::string> label_;
    std::optional<toolkit::text::Font> label_font_ = toolkit::text::Font{"Geist", toolkit::text::Weight::Normal};
    std::optional<KnobRing> ring_;
    std::optional<ArmedSource> armed_;
    std::optional<float> live_value_;
    Color accent_ = Palette::accent;
    Color track_ = Palette::surface_5;
    framework::params::FloatParam* ring_amount_ = nullptr;
    std::optional<Color> outline_;
    float diameter_ = 36.0f;
    float text_size_ = 11.0f;
    bool show_value_ = false;
    bool bipolar_ = false;
    bool disabled_ = false;
    bool highlighted_ = false;
};

}  // namespace velmar::widgets
