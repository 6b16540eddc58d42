// Runs a program: events in, through the widgets, the listeners and `update`, then a
// new view and layout when an update says the view may have changed; tells the window when
// to redraw, what widgets asked to repaint, which pointer to show, whether the keyboard is
// wanted, whether it needs the next tick and what size to ask the host for. A tick that
// neither the program nor an animation takes up costs no view, layout or frame. What the states
// of discarded widgets owed (see Debt) goes to `update` after the new view that dropped them,
// and when the runtime ends.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <type_traits>

#include "toolkit/src/app/program.h"
#include "toolkit/src/app/user_interface.h"

namespace toolkit::app {

template <class Message>
class Runtime {
public:
    Runtime(Program<Message>& program, core::Size size, core::Clipboard& clipboard)
        : program_(program), size_(size), clipboard_(clipboard), subscription_(program.subscription()) {
        rebuild();
    }
    // The program outlives its runtime: it hears what the last widget states owed.
    ~Runtime() {
        ui_.reset();
        for (auto& m : debts_.take()) (void)program_.update(std::move(m));
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void queue_event(core::Event e) { events_.push_back(std::move(e)); }

    // Handles an event that reached the program another way (a key its host handed over), after
    // the queued ones; whether the program took it: a widget captured it or it became a message.
    bool offer(const core::Event& e) {
        (void)process();
        std::vector<Message> all;
        const bool taken = handle(e, all);
        (void)process();  // what it set going, such as a read that finished at once
        return taken;
    }

    // Handles every queued event and every clipboard read that has finished since; the
    // messages each one produced, in order, are returned (for tests, when messages can be
    // copied) after `update` has seen them.
    std::vector<Message> process() {
        std::vector<Message> all;
        // A read may finish at once (or while events are handled): its result is handled too.
        for (finish_reads(all); !events_.empty(); finish_reads(all)) {
            while (!events_.empty()) {
                core::Event e = std::move(events_.front());
                events_.pop_front();
                handle(e, all);
            }
        }
        if (!focus_known_) {
            keyboard_wanted_ = ui_->any_focused();
            focus_known_ = true;
        }
        return all;
    }

    [[nodiscard]] bool needs_redraw() const { return dirty_; }
    // Records the current view into `renderer` and clears the redraw flag.
    void draw(render::Renderer& renderer) {
        renderer.reset(size_);
        theme::Theme theme = program_.theme();
        ui_->draw(renderer, theme, theme::InheritedStyle{theme.palette.text}, cursor_);
        dirty_ = false;
    }
    [[nodiscard]] core::Color theme_background() const { return program_.theme().palette.background; }
    // Asked after every pump: worked out again only after an event other than a tick or a new view.
    [[nodiscard]] core::MouseInteraction mouse_interaction() {
        if (!interaction_) interaction_ = ui_->mouse_interaction(cursor_);
        return *interaction_;
    }
    [[nodiscard]] core::Size size() const { return size_; }
    [[nodiscard]] core::Cursor cursor() const { return cursor_; }
    [[nodiscard]] core::Status last_status() const { return last_status_; }
    void request_redraw() { dirty_ = true; }
    // What widgets asked to have painted again since the last call.
    [[nodiscard]] render::Region take_damage() { return std::exchange(damage_, {}); }
    // Whether a widget holds the keyboard focus (so the window should have the keyboard).
    [[nodiscard]] bool wants_keyboard() const { return keyboard_wanted_; }
    // The window size (logical pixels) the program asked for since the last call.
    [[nodiscard]] std::optional<core::Size> take_size_request() { return std::exchange(size_request_, std::nullopt); }
    // Whether the next timer event should bring a tick even with nothing new to show: a view just
    // built may hold an animation, an animation asks for each frame on the tick before it, and a
    // widget may wait for time to pass.
    [[nodiscard]] bool wants_tick() const { return wants_tick_; }

private:
    struct Read {
        std::shared_ptr<core::PendingRead> pending;
        typename Task<Message>::OnClipboard on_done;
    };

    // Whether a widget captured the event or it became a message.
    bool handle(const core::Event& e, std::vector<Message>& all) {
        if (std::holds_alternative<core::Tick>(e)) {
            tick(e, all);
            return false;
        }
        unsettle();
        bool rebuild_needed = false;
        if (auto* m = std::get_if<core::CursorMoved>(&e)) cursor_ = core::Cursor::at(m->position);
        if (std::holds_alternative<core::CursorLeft>(e)) cursor_ = core::Cursor::unavailable();
        if (auto* r = std::get_if<core::WindowResized>(&e); r && !(r->size == size_)) {
            size_ = r->size;
            rebuild_needed = true;
        }
        std::vector<Message> messages;
        auto result = ui_->update(e, cursor_, clipboard_, messages, &debts_);
        last_status_ = result.status;
        damage_.add(result.damage);
        if (result.tick) widgets_tick_ = true;
        for (auto& r : result.reads) watched_.push_back(std::move(r));
        subscription_.deliver(e, result.status, core::WindowId{}, messages);
        const bool taken = result.status == core::Status::Captured || !messages.empty();
        apply(std::move(messages), all, result.redraw || rebuild_needed);
        // After an event the widgets (a new view's among them) have the next tick at once.
        if (widgets_tick_) wants_tick_ = true;
        // Hover looks follow the pointer; key presses may change a focused widget.
        if (!std::holds_alternative<core::ModifiersChanged>(e) && !std::holds_alternative<core::KeyReleased>(e))
            dirty_ = true;
        return taken;
    }

    // A tick changes nothing by itself, only what the program or an animation makes of it. The
    // widgets see it while one of them may want it: after a new view, after a widget asked for it,
    // and for as long as each tick brings a request for the next frame (drawn, not rebuilt) or tick.
    // Only those requests ask the window for the next tick: a view the tick itself built waits for
    // the one that comes anyway.
    void tick(const core::Event& e, std::vector<Message>& all) {
        std::vector<Message> messages;
        core::Status status = core::Status::Ignored;
        wants_tick_ = false;
        if (widgets_tick_) {
            auto result = ui_->update(e, cursor_, clipboard_, messages, &debts_);
            status = result.status;
            last_status_ = status;
            damage_.add(result.damage);
            widgets_tick_ = wants_tick_ = result.redraw || result.tick;
            dirty_ = dirty_ || result.redraw;
        }
        subscription_.deliver(e, status, core::WindowId{}, messages);
        apply(std::move(messages), all, false);
    }

    // What follows from the widgets' states and the pointer is to be asked again.
    void unsettle() {
        focus_known_ = false;
        interaction_.reset();
    }

    // Hands messages to `update`, runs the tasks it returns, and builds the view again when
    // anything may have changed it.
    void apply(std::vector<Message> messages, std::vector<Message>& all, bool rebuild_needed) {
        std::vector<Task<Message>> tasks;
        auto view = Task<Message>::View::unchanged;
        for (auto& m : messages) {
            if constexpr (std::is_copy_constructible_v<Message>) all.push_back(m);
            tasks.push_back(program_.update(std::move(m)));
            view = std::max(view, tasks.back().view());
        }
        const bool changed = view == Task<Message>::View::rebuild;
        if (changed) subscription_ = program_.subscription();
        // A redraw request means widget state changed, and with it possibly the layout.
        if (changed || rebuild_needed) rebuild();
        if (view == Task<Message>::View::redraw) dirty_ = true;
        for (auto& t : tasks) {
            for (auto& make : t.operations()) {
                auto op = make();
                ui_->operate(*op);
                unsettle();
                dirty_ = true;
            }
            for (auto& on_done : t.clipboard_reads()) reads_.push_back({clipboard_.read(), std::move(on_done)});
            if (t.resize()) size_request_ = t.resize();
        }
        // A new view may have dropped states that owed messages.
        if (!debts_.empty()) apply(debts_.take(), all, false);
    }

    void finish_reads(std::vector<Message>& all) {
        std::vector<Message> messages;
        std::erase_if(reads_, [&](Read& r) {
            auto text = r.pending->take();
            if (text) messages.push_back(r.on_done(std::move(*text)));
            return text.has_value();
        });
        if (!messages.empty()) apply(std::move(messages), all, false);
        if (std::erase_if(watched_, [](const auto& r) { return r->done(); }) > 0) queue_event(core::ClipboardArrived{});
    }

    void rebuild() {
        widget::Tree tree = ui_ ? std::move(*ui_).into_tree() : widget::Tree{};
        ui_.reset();
        ui_.emplace(program_.view(), size_, std::move(tree));
        dirty_ = true;
        widgets_tick_ = true;
        unsettle();
    }

    Program<Message>& program_;
    core::Size size_;
    core::Clipboard& clipboard_;
    Subscription<Message> subscription_;
    widget::DebtBook<Message> debts_;
    std::optional<UserInterface<Message>> ui_;
    std::deque<core::Event> events_;
    core::Cursor cursor_;
    core::Status last_status_ = core::Status::Ignored;
    bool dirty_ = true;
    render::Region damage_;
    bool keyboard_wanted_ = false;
    bool focus_known_ = false;
    std::optional<core::MouseInteraction> interaction_;
    bool widgets_tick_ = true;  // the next tick goes through the widgets
    bool wants_tick_ = true;    // the window is asked for it
    std::optional<core::Size> size_request_;
    std::vector<Read> reads_;
    std::vector<std::shared_ptr<core::PendingRead>> watched_;
};

}  // namespace toolkit::app
