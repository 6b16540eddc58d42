// The modulation views in a running toolkit program: synthetic pointer and key events in, through
// the widgets, the always-subscribed event filter and `ModulationUi::update`; the actions out,
// applied to a fake GUI context as the editor applies them; and the texts of the last frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmar/src/modulation/modulation_event_filter.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/tests/support/mod_fixture.h"
#include "velmar/tests/support/script.h"

namespace velmar::testing {

using modulation::ModulationAction;
using modulation::ModulationMessage;
using modulation::ModulationUi;
using ModEl = toolkit::widget::Element<ModulationMessage>;

// Runs a modulation view in a live toolkit runtime and lets a test drive it. An event passes
// through the widgets and the subscription, the messages they yield go to `ui.update`, and each
// action that returns is applied to its parameters before it is recorded, so later views show the
// changed values. Tests then read `take()` for what was done and `texts()` for what is drawn. The
// harness installs its own fake pointer for its lifetime and puts the earlier one back at the end.
struct DrawnText {
    std::string content;
    Point position;
    widgets::Color color;
    bool overlay = false;  // drawn above the page (tooltips, menus)
};

// Every text command of a scene, overlay ones marked.
inline std::vector<DrawnText> drawn_texts(const toolkit::render::Scene& scene) {
    std::vector<DrawnText> out;
    const auto collect = [&](const std::vector<toolkit::render::Command>& commands, bool overlay) {
        for (const auto& c : commands)
            if (const auto* t = std::get_if<toolkit::render::TextCommand>(&c))
                out.push_back({t->text.content, t->position, t->color, overlay});
    };
    // Page texts come first and overlay texts after them, so a search from the front meets the
    // page's copy of a repeated string. Positions are the commands' own, with no translation
    // added.
    collect(scene.base, false);
    collect(scene.overlay, true);
    return out;
}

class ModHarness {
public:
    using View = std::function<ModEl(ModulationUi&, ModMatrixParams&)>;

    ModHarness(ModMatrixParams initial, View view, toolkit::core::Size size = {600, 300}) : slots(std::move(initial)) {
        toolkit::testing::load_fonts();
        // Installed before the runtime exists, so that pointer calls made from the first view on
        // reach the fake.
        previous_ = toolkit::core::set_pointer(&pointer);
        program_.view_fn = [this, view = std::move(view)] { return view(ui, this->slots); };
        program_.update_fn = [this](ModulationMessage m) {
            ModulationAction a = ui.update(m, this->slots);
            // Applied before it is stored, because the push moves the action away.
            apply(a);
            actions.push_back(std::move(a));
            return toolkit::app::Task<ModulationMessage>::none();
        };
        program_.subscription_fn = [] {
            return toolkit::app::Subscription<ModulationMessage>::listen_with(
                [](const toolkit::core::Event& e, toolkit::core::Status s, toolkit::core::WindowId) {
                    // The filter sees the status too, so it can tell events a widget captured from
                    // ignored ones.
                    return modulation::modulation_event_filter(e, s);
                });
        };
        runtime_.emplace(program_, size, clipboard_);
    }
    ~ModHarness() {
        // The runtime goes first, while the fake is still installed to receive what closing
        // widgets do to the pointer.
        runtime_.reset();
        toolkit::core::set_pointer(previous_);
    }
    // The program's lambdas hold `this`, so a copy would still drive the original's slots.
    ModHarness(const ModHarness&) = delete;
    ModHarness& operator=(const ModHarness&) = delete;

    ModMatrixParams slots;
    ModulationUi ui;
    FakePointer pointer;
    FakeGuiContext gui;
    std::vector<ModulationAction> actions;  // one per message, in order

    // The actions that did something, since the last call.
    std::vector<ModulationAction> take() {
        std::vector<ModulationAction> out;
        // Empties the record as it filters: an empty action, an Apply and another empty one give
        // just the Apply, and a second call gives nothing.
        for (auto& a : std::exchange(actions, {}))
            if (!std::holds_alternative<std::monostate>(a)) out.push_back(std::move(a));
        return out;
    }

    ModHarness& event(toolkit::core::Event e) {
        // One event is processed per call, so a chain such as move, press, release meets the
        // effects of each step before the next.
        runtime_->queue_event(std::move(e));
        (void)runtime_->process();
        return *this;
    }
    ModHarness& move_to(Point p) { return event(toolkit::core::CursorMoved{p}); }
    ModHarness& press() { return event(toolkit::core::ButtonPressed{toolkit::core::MouseButton::Left}); }
    ModHarness& release() { return event(toolkit::core::ButtonReleased{toolkit::core::MouseButton::Left}); }
    ModHarness& click_at(Point p) { return move_to(p).press().release(); }
    ModHarness& escape() { return event(toolkit::testing::key(toolkit::core::NamedKey::Escape)); }

    // The texts the view draws now.
    std::vector<DrawnText> texts() {
        toolkit::render::Renderer r;
        runtime_->draw(r);
        return drawn_texts(r.scene());
    }
    [[nodiscard]] toolkit::app::Runtime<ModulationMessage>& runtime() { return *runtime_; }

private:
    // A ParamMessage is passed on as it is, so begin, set and end may arrive in separate actions.
    // Each change of an Apply becomes a whole gesture of its own, its plain value normalised
    // first; a new route's six changes count as six begins and six ends. Other actions are
    // recorded without touching a parameter.
    void apply(const ModulationAction& a) {
        if (const auto* p = std::get_if<widgets::ParamMessage>(&a)) gui.apply(*p);
        if (const auto* apply = std::get_if<modulation::Apply>(&a))
            for (const auto& c : apply->changes)
                gui.apply(widgets::ParamMessage::set(c.param, c.param->preview_normalized(c.plain)));
    }

    toolkit::core::Pointer* previous_ = nullptr;
    toolkit::testing::LambdaProgram<ModulationMessage> program_;
    toolkit::core::MemoryClipboard clipboard_;
    std::optional<toolkit::app::Runtime<ModulationMessage>> runtime_;
};

}  // namespace velmar::testing
