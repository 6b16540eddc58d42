// The FX page in a window of its own, run the way the editor runs it: rack messages through
// FxRack::update (an Apply list set entry by entry, a Param action handed on), gestures to a fake
// GUI context, and every left release in the window turned into the rack's MouseReleased. Given
// modulation slots, the effect knobs carry their routes and their messages pass the modulation UI.
#pragma once

#include <variant>
#include <vector>

#include "dorvik/src/params/fx_params.h"
#include "toolkit/tests/support/harness.h"
#include "velmar/src/fx_rack/fx_page.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/tests/support/manual_clock.h"
#include "velmar/tests/support/script.h"

namespace velmar::testing {

// The runtime's program has a single message type, so the three kinds the page can send are
// wrapped in one variant, and the update function picks its route by the alternative held.
struct PageMessage {
    std::variant<fx_rack::FxRackMessage, ParamMessage, modulation::ModulationMessage> value;
};

// An event goes through the runtime to the page's widgets or the subscription, comes back as a
// PageMessage, and is turned by the rack or the modulation UI into an action whose parameter
// changes end in hand_on. Tests read the public members afterwards, or change them directly and
// then call rebuild().
class FxPageHarness {
public:
    static constexpr toolkit::core::Size page_size{894, 446};

    explicit FxPageHarness(toolkit::core::Size size = page_size,
                           std::optional<dorvik::params::ModMatrixParams> modulation_slots = std::nullopt)
        : slots(std::move(modulation_slots)), size_(size) {
        toolkit::testing::load_fonts();
        // Installs the fake pointer before the runtime exists and keeps the one it replaces for
        // the destructor to put back.
        previous_ = toolkit::core::set_pointer(&pointer);
        program_.view_fn = [this] { return rack.view<PageMessage>(fx, context()); };
        program_.update_fn = [this](PageMessage m) {
            if (auto* p = std::get_if<ParamMessage>(&m.value)) hand_on(*p);
            if (auto* r = std::get_if<fx_rack::FxRackMessage>(&m.value)) act(rack.update(*r, fx));
            // Without slots a modulation message is dropped, as there is nothing to update.
            if (auto* mod = std::get_if<modulation::ModulationMessage>(&m.value); mod && slots)
                modulate(ui.update(*mod, *slots));
            return toolkit::app::Task<PageMessage>::none();
        };
        program_.subscription_fn = [] {
            // The event's status is ignored, so a release that a widget has already captured still
            // ends a row drag.
            return toolkit::app::Subscription<PageMessage>::listen_with(
                [](const toolkit::core::Event& e, toolkit::core::Status,
                   toolkit::core::WindowId) -> std::optional<PageMessage> {
                    if (auto m = fx_rack::fx_rack_event_filter(e)) return PageMessage{*m};
                    return std::nullopt;
                });
        };
        // Built last, once the program's functions are set and the fake pointer is in place.
        runtime_.emplace(program_, size, clipboard_);
    }
    ~FxPageHarness() {
        // The runtime goes first, while the fake pointer is still installed; only then is the
        // earlier pointer restored.
        runtime_.reset();
        toolkit::core::set_pointer(previous_);
    }
    // The program's lambdas hold this object's address and the installed pointer is one of its
    // members, so a copy would refer to the wrong harness.
    FxPageHarness(const FxPageHarness&) = delete;
    FxPageHarness& operator=(const FxPageHarness&) = delete;

    dorvik::params::FxParams fx = dorvik::params::FxParams::from_settings({});
    fx_rack::FxRack rack;
    std::optional<dorvik::params::ModMatrixParams> slots;
    modulation::ModulationUi ui;
    ManualClock clock;
    FakePointer pointer;
    FakeGuiContext gui;
    std::vector<ParamMessage> gestures;                                   // handed to the GUI context
    // One entry for each Apply the rack returns. Lists from the modulation UI are not recorded
    // here, though their entries do reach gestures.
    std::vector<std::vector<framework::param_map::ParamChange>> applied;  // Apply lists

    // The event is processed before returning, so a test can check the state after each step of a
    // chain.
    FxPageHarness& event(toolkit::core::Event e) {
        runtime_->queue_event(std::move(e));
        (void)runtime_->process();
        return *this;
    }
    FxPageHarness& move_to(Point p) { return event(toolkit::core::CursorMoved{p}); }
    // A button event carries no position: the press lands where the last move_to left the cursor.
    FxPageHarness& press() { return event(toolkit::core::ButtonPressed{toolkit::core::MouseButton::Left}); }
    FxPageHarness& release() { return event(toolkit::core::ButtonReleased{toolkit::core::MouseButton::Left}); }
    // Builds the view again, as the editor does after its update.
    FxPageHarness& rebuild() {
        // A value a test writes directly sends no message, so a resize is used to force a new
        // view. Going one pixel wider and back, 894 to 895 to 894 by default, leaves the page at
        // its own size.
        event(toolkit::core::WindowResized{{size_.width + 1, size_.height}});
        return event(toolkit::core::WindowResized{size_});
    }
    [[nodiscard]] toolkit::app::Runtime<PageMessage>& runtime() { return *runtime_; }

private:
    fx_rack::FxPageContext<PageMessage> context() {
        fx_rack::FxPageContext<PageMessage> c;
        c.rack_mapper = [](fx_rack::FxRackMessage m) { return PageMessage{m}; };
        c.param_mapper = [](ParamMessage m) { return PageMessage{m}; };
        if (slots) {
            c.decoration = modulation::control_mod_decoration<PageMessage>(
                ui, *slots, fx, [](modulation::ModulationMessage m) { return PageMessage{m}; });
        } else {
            // Without modulation the decoration is the plain knob.
            c.decoration = [](std::uint8_t, widgets::Knob k) {
                return El(std::move(k)).map([](ParamMessage m) { return PageMessage{m}; });
            };
        }
        c.clock = &clock;
        return c;
    }
    // The one way to the GUI context for every change, from a knob, the rack or the modulation UI,
    // so gestures holds them all in order.
    void hand_on(const ParamMessage& m) {
        gestures.push_back(m);
        gui.apply(m);
    }
    void act(const fx_rack::FxRackAction& a) {
        if (auto* p = std::get_if<ParamMessage>(&a.value)) hand_on(*p);
        if (auto* apply = std::get_if<fx_rack::FxRackAction::Apply>(&a.value)) {
            applied.push_back(apply->changes);
            // The list holds plain values but a set message takes a normalised one, so each is
            // converted by its own parameter.
            for (const auto& c : apply->changes)
                hand_on(ParamMessage::set(c.param, c.param->preview_normalized(c.plain)));
        }
    }

    void modulate(const modulation::ModulationAction& a) {
        if (auto* p = std::get_if<ParamMessage>(&a)) hand_on(*p);
        if (auto* apply = std::get_if<modulation::Apply>(&a))
            for (const auto& c : apply->changes)
                hand_on(ParamMessage::set(c.param, c.param->preview_normalized(c.plain)));
    }

    toolkit::core::Size size_;
    toolkit::core::Pointer* previous_ = nullptr;
    toolkit::testing::LambdaProgram<PageMessage> program_;
    toolkit::core::MemoryClipboard clipboard_;
    // Declared after the program and the clipboard it is built from, so it is also destroyed
    // before them.
    std::optional<toolkit::app::Runtime<PageMessage>> runtime_;
};

}  // namespace velmar::testing
