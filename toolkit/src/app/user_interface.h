// One built view: the element tree with its widget states and layout, dispatching
// events (overlays first, then the base tree), drawing, pointer looks and operations.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/src/widget/widget.h"

namespace toolkit::app {

template <class Message>
class UserInterface {
public:
    // Diffs `tree` (the previous view's) against `root` and lays it out in `bounds`.
    UserInterface(widget::Element<Message> root, core::Size bounds, widget::Tree tree)
        : root_(std::move(root)), tree_(std::move(tree)), bounds_(bounds) {
        tree_.diff(root_.widget());
        relayout();
    }

    [[nodiscard]] widget::Tree into_tree() && { return std::move(tree_); }

    void relayout() { base_ = root_.widget().layout(tree_, layout::Limits({0, 0}, bounds_)); }

    struct Result {
        core::Status status = core::Status::Ignored;
        bool redraw = false;
        bool tick = false;  // a widget waits for the next tick
        render::Region damage;                                  // what widgets asked to have painted again
        std::vector<std::shared_ptr<core::PendingRead>> reads;  // clipboard reads widgets watch
    };

    // Called on the GUI thread for each event in turn; what widgets come to owe goes to `debts`.
    Result update(const core::Event& event, core::Cursor cursor, core::Clipboard& clipboard,
                  std::vector<Message>& messages, widget::DebtSink<Message>* debts = nullptr) {
        Result result;
        const core::Rectangle viewport = core::Rectangle::with_size(bounds_);
        auto top = overlay_at(cursor);
        const core::Cursor base_cursor = top.under_cursor ? core::Cursor::unavailable() : cursor;
        auto take = [&](const widget::Shell<Message>& shell) {
            result.redraw = result.redraw || shell.redraw_requested();
            result.tick = result.tick || shell.tick_requested();
            result.damage.add(shell.damage());
            for (const auto& r : shell.watched()) result.reads.push_back(r);
        };
        if (top.overlay) {
            widget::Shell<Message> shell(messages, debts);
            (*top.overlay)->update(event, layout::Layout(*top.node), cursor, clipboard, shell);
            take(shell);
            if (shell.is_event_captured()) {
                result.status = core::Status::Captured;
                return result;
            }
        }
        widget::Shell<Message> shell(messages, debts);
        root_.widget().update(tree_, event, layout::Layout(base_), base_cursor, clipboard, shell, viewport);
        take(shell);
        result.status = shell.event_status();
        return result;
    }

    void draw(render::Renderer& renderer, const theme::Theme& theme, const theme::InheritedStyle& style,
              core::Cursor cursor) {
        const core::Rectangle viewport = core::Rectangle::with_size(bounds_);
        auto top = overlay_at(cursor);
        const core::Cursor base_cursor = top.under_cursor ? core::Cursor::unavailable() : cursor;
        root_.widget().draw(tree_, renderer, theme, style, layout::Layout(base_), base_cursor, viewport);
        if (top.overlay) {
            renderer.with_overlay(
                [&] { (*top.overlay)->draw(renderer, theme, style, layout::Layout(*top.node), cursor); });
        }
    }

    [[nodiscard]] core::MouseInteraction mouse_interaction(core::Cursor cursor) {
        const core::Rectangle viewport = core::Rectangle::with_size(bounds_);
        if (auto top = overlay_at(cursor); top.under_cursor) {
            return (*top.overlay)->mouse_interaction(layout::Layout(*top.node), cursor);
        }
        return root_.widget().mouse_interaction(tree_, layout::Layout(base_), cursor, viewport);
    }

    void operate(widget::Operation& op) { root_.widget().operate(tree_, layout::Layout(base_), op); }
    [[nodiscard]] bool any_focused() {
        widget::FocusedQuery query;
        operate(query);
        return query.any();
    }

private:
    // The open overlay laid out over the whole window, and whether the pointer is over it (the
    // tree below then sees no pointer).
    struct OverlayAt {
        std::optional<widget::OverlayElement<Message>> overlay;
        std::optional<layout::Node> node;
        bool under_cursor = false;
    };
    OverlayAt overlay_at(core::Cursor cursor) {
        OverlayAt top;
        top.overlay = root_.widget().overlay(tree_, layout::Layout(base_), {}, core::Rectangle::with_size(bounds_));
        if (!top.overlay) return top;
        top.node = (*top.overlay)->layout(bounds_);
        top.under_cursor = cursor.position && (*top.overlay)->is_over(layout::Layout(*top.node), *cursor.position);
        return top;
    }

    widget::Element<Message> root_;
    widget::Tree tree_;
    core::Size bounds_;
    layout::Node base_;
};

}  // namespace toolkit::app
