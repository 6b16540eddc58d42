// Runs a program: events in, through the widgets, the listeners and `update`, then a
// new view and layout; tells the window when to redraw and which pointer to show.
#pragma once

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

    void queue_event(core::Event e) { events_.push_back(std::move(e)); }

    // Handles every queued event; the messages each one produced, in order, are returned
    // (for tests, when messages can be copied) after `update` has seen them.
    std::vector<Message> process() {
        std::vector<Message> all;
        while (!events_.empty()) {
            core::Event e = std::move(events_.front());
            events_.pop_front();
            handle(e, all);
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
    [[nodiscard]] core::MouseInteraction mouse_interaction() { return ui_->mouse_interaction(cursor_); }
    [[nodiscard]] core::Size size() const { return size_; }
    [[nodiscard]] core::Cursor cursor() const { return cursor_; }
    [[nodiscard]] core::Status last_status() const { return last_status_; }
    void request_redraw() { dirty_ = true; }

private:
    void handle(const core::Event& e, std::vector<Message>& all) {
        bool rebuild_needed = false;
        if (auto* m = std::get_if<core::CursorMoved>(&e)) cursor_ = core::Cursor::at(m->position);
        if (std::holds_alternative<core::CursorLeft>(e)) cursor_ = core::Cursor::unavailable();
        if (auto* r = std::get_if<core::WindowResized>(&e); r && !(r->size == size_)) {
            size_ = r->size;
            rebuild_needed = true;
        }
        std::vector<Message> messages;
        auto result = ui_->update(e, cursor_, clipboard_, messages);
        last_status_ = result.status;
        subscription_.deliver(e, result.status, core::WindowId{}, messages);
        std::vector<Task<Message>> tasks;
        for (auto& m : messages) {
            if constexpr (std::is_copy_constructible_v<Message>) all.push_back(m);
            tasks.push_back(program_.update(std::move(m)));
        }
        if (!messages.empty()) subscription_ = program_.subscription();
        // A redraw request means widget state changed, and with it possibly the layout.
        if (!messages.empty() || result.redraw || rebuild_needed) rebuild();
        for (auto& t : tasks)
            for (auto& make : t.operations()) {
                auto op = make();
                ui_->operate(*op);
                dirty_ = true;
            }
        // Hover looks follow the pointer; key presses may change a focused widget.
        if (!std::holds_alternative<core::ModifiersChanged>(e) && !std::holds_alternative<core::KeyReleased>(e))
            dirty_ = true;
    }

    void rebuild() {
        widget::Tree tree = ui_ ? std::move(*ui_).into_tree() : widget::Tree{};
        ui_.reset();
        ui_.emplace(program_.view(), size_, std::move(tree));
        dirty_ = true;
    }

    Program<Message>& program_;
    core::Size size_;
    core::Clipboard& clipboard_;
    Subscription<Message> subscription_;
    std::optional<UserInterface<Message>> ui_;
    std::deque<core::Event> events_;
    core::Cursor cursor_;
    core::Status last_status_ = core::Status::Ignored;
    bool dirty_ = true;
};

}  // namespace toolkit::app
