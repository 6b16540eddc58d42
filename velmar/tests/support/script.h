// Event scripts for the widgets: a widget in a running toolkit program, synthetic pointer, wheel
// and key events in (the pointer held and warped back the way the X11 window does it), the
// published ParamMessages out, applied to a fake GUI context that counts begins and ends per
// parameter, and a fake operating-system pointer that counts hides and shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/src/core/pointer.h"
#include "toolkit/tests/support/harness.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::testing {

using toolkit::core::Point;
using toolkit::core::Vector;
using widgets::ParamMessage;
using El = toolkit::widget::Element<ParamMessage>;

class FakePointer final : public toolkit::core::Pointer {
public:
    int hides = 0;
    int shows = 0;
    int warps = 0;
    bool readable = true;  // whether the position query succeeds
    toolkit::core::ScreenPoint at{600, 400};

    void show(bool visible) override { ++(visible ? shows : hides); }
    std::optional<toolkit::core::ScreenPoint> position() override {
        return readable ? std::optional(at) : std::nullopt;
    }
    bool warp(toolkit::core::ScreenPoint to) override {
        ++warps;
        at = to;
        return true;
    }
    [[nodiscard]] bool hidden() const { return hides > shows; }
};

// Applies messages the way the editor hands them to the GUI context.
class FakeGuiContext {
public:
    void apply(const ParamMessage& m) {
        auto& p = m.param.param();
        switch (m.kind) {
        case ParamMessage::Kind::BeginSet: begin(p); break;
        case ParamMessage::Kind::SetNormalized: set(p, m.value); break;
        case ParamMessage::Kind::EndSet: end(p); break;
        case ParamMessage::Kind::Set:
            begin(p);
            set(p, m.value);
            end(p);
            break;
        }
    }
    [[nodiscard]] int begins(const framework::params::Param& p) const { return count(begins_, p); }
    [[nodiscard]] int ends(const framework::params::Param& p) const { return count(ends_, p); }
    // Every parameter ended as often as begun, and never set outside a gesture.
    [[nodiscard]] bool balanced() const { return begins_ == ends_ && stray_sets_ == 0; }
    [[nodiscard]] int stray_sets() const { return stray_sets_; }

private:
    void begin(framework::params::Param& p) {
        ++begins_[&p];
        ++open_[&p];
    }
    void set(framework::params::Param& p, float v) {
        if (open_[&p] <= 0) ++stray_sets_;
        (void)p.set_normalized_value(v);
    }
    void end(framework::params::Param& p) {
        ++ends_[&p];
        --open_[&p];
    }
    static int count(const std::map<const framework::params::Param*, int>& m, const framework::params::Param& p) {
        auto it = m.find(&p);
        return it == m.end() ? 0 : it->second;
    }
    std::map<const framework::params::Param*, int> begins_, ends_, open_;
    int stray_sets_ = 0;
};

// "begin Rise", "set Rise 0.5", "end Rise", "set! Rise 1" (a whole gesture in one message).
inline std::string describe(const ParamMessage& m) {
    const std::string& name = m.param->name();
    char value[32];
    std::snprintf(value, sizeof value, "%.4g", static_cast<double>(m.value));
    switch (m.kind) {
    case ParamMessage::Kind::BeginSet: return "begin " + name;
    case ParamMessage::Kind::SetNormalized: return "set " + name + " " + value;
    case ParamMessage::Kind::EndSet: return "end " + name;
    case ParamMessage::Kind::Set: return "set! " + name + " " + value;
    }
    return {};
}
inline std::vector<std::string> describe(const std::vector<ParamMessage>& ms) {
    std::vector<std::string> out;
    for (const auto& m : ms) out.push_back(describe(m));
    return out;
}

// One widget (or a small view) in a window of its own. What the widgets publish is applied to the
// fake GUI context at once, as the editor would; so are the EndSets that dropped states owe.
class Script {
public:
    explicit Script(std::function<El()> view, toolkit::core::Size size = {200, 200}) : size_(size) {
        toolkit::testing::load_fonts();
        previous_ = toolkit::core::set_pointer(&pointer);
        program_.view_fn = std::move(view);
        program_.update_fn = [this](ParamMessage m) {
            gui.apply(m);
            messages_.push_back(m);
            return toolkit::app::Task<ParamMessage>::none();
        };
        runtime_.emplace(program_, size, clipboard_);
    }
    ~Script() {
        close();
        toolkit::core::set_pointer(previous_);
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    FakePointer pointer;
    FakeGuiContext gui;

    // Everything published since the last call (owed EndSets included).
    std::vector<ParamMessage> take() { return std::exchange(messages_, {}); }
    std::vector<std::string> take_described() { return describe(take()); }

    Script& event(toolkit::core::Event e) {
        runtime_->queue_event(std::move(e));
        (void)runtime_->process();
        return *this;
    }
    Script& move_to(Point p) {
        position_ = p;
        return event(toolkit::core::CursorMoved{p});
    }
    // The hand moves by d. While the pointer is hidden the window reports the raw delta and the
    // pointer's new place; a widget that warps it back then sees it arrive where it was.
    Script& move_by(Vector d) {
        if (!pointer.hidden()) return move_to(position_ + d);
        const int warps = pointer.warps;
        event(toolkit::core::PointerDelta{d});
        event(toolkit::core::CursorMoved{position_ + d});
        if (pointer.warps > warps)
            event(toolkit::core::CursorMoved{position_});
        else
            position_ = position_ + d;
        return *this;
    }
    // In steps of at most `step` px, as a real drag arrives.
    Script& drag_by(Vector d, float step = 5.0f) {
        const float length = std::hypot(d.x, d.y);
        const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int i = 0; i < n; ++i) move_by(d * (1.0f / static_cast<float>(n)));
        return *this;
    }
    Script& press() { return event(toolkit::core::ButtonPressed{toolkit::core::MouseButton::Left}); }
    Script& release() { return event(toolkit::core::ButtonReleased{toolkit::core::MouseButton::Left}); }
    Script& click() { return press().release(); }
    Script& wheel(float y, toolkit::core::ScrollUnit unit = toolkit::core::ScrollUnit::Lines) {
        return event(toolkit::core::WheelScrolled{unit, 0, y});
    }
    Script& modifiers(toolkit::core::Modifiers m) { return event(toolkit::core::ModifiersChanged{m}); }
    // Builds the view again (as a page switch does): states of widgets that left are dropped.
    Script& rebuild() {
        size_.width += 1;
        return event(toolkit::core::WindowResized{size_});
    }
    // The window closes: the widget tree goes, and with it every state.
    void close() { runtime_.reset(); }

    [[nodiscard]] toolkit::core::Status last_status() const { return runtime_->last_status(); }
    [[nodiscard]] toolkit::app::Runtime<ParamMessage>& runtime() { return *runtime_; }
    [[nodiscard]] toolkit::core::MouseInteraction interaction() { return runtime_->mouse_interaction(); }
    [[nodiscard]] Point position() const { return position_; }

private:
    toolkit::core::Size size_;
    toolkit::core::Pointer* previous_ = nullptr;
    toolkit::testing::LambdaProgram<ParamMessage> program_;
    toolkit::core::MemoryClipboard clipboard_;
    std::optional<toolkit::app::Runtime<ParamMessage>> runtime_;
    std::vector<ParamMessage> messages_;
    Point position_;
};

}  // namespace velmar::testing
