// What a widget's update can do beyond its own state: publish messages (several, in
// order), capture the event so that nothing after it sees it as free, request a redraw
// (and name the window area that must be painted again), ask for the next tick, watch a
// clipboard read; and make a debt, a message owed should the tree discard the widget's state.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/render/region.h"
#include "toolkit/src/widget/debt.h"

namespace toolkit::widget {

template <class Message>
class Shell {
public:
    // Without a sink, debts made through the shell fall due nowhere.
    explicit Shell(std::vector<Message>& messages, DebtSink<Message>* debts = nullptr)
        : messages_(&messages), debts_(debts) {}

    void publish(Message m) { messages_->push_back(std::move(m)); }
    // `m` is owed from now until the debt is cancelled; dropped open, it falls due.
    [[nodiscard]] Debt owe(Message m) { return debts_ ? debts_->open(std::move(m)) : Debt{}; }
    [[nodiscard]] DebtSink<Message>* debts() const { return debts_; }
    void capture_event() { status_ = core::Status::Captured; }
    // The view is drawn again; what differs from the last frame is repainted.
    void request_redraw() { redraw_ = true; }
    // Also repaints `bounds` (window coordinates) whether or not its drawing looks changed.
    void request_redraw(const core::Rectangle& bounds) {
        redraw_ = true;
        damage_.add(bounds);
    }
    // The next tick of the window's timer comes through the tree although nothing else asks for
    // it: for a widget that waits for time to pass (a delay, an interval). A redraw asked for on a
    // tick asks for the next one too.
    void request_tick() { tick_ = true; }
    // A ClipboardArrived event goes through the tree once the read is done.
    void watch(std::shared_ptr<core::PendingRead> read) { reads_.push_back(std::move(read)); }

    [[nodiscard]] bool is_event_captured() const { return status_ == core::Status::Captured; }
    [[nodiscard]] core::Status event_status() const { return status_; }
    [[nodiscard]] bool redraw_requested() const { return redraw_; }
    [[nodiscard]] bool tick_requested() const { return tick_; }
    [[nodiscard]] std::size_t published() const { return messages_->size(); }
    [[nodiscard]] const render::Region& damage() const { return damage_; }
    [[nodiscard]] const std::vector<std::shared_ptr<core::PendingRead>>& watched() const { return reads_; }

    // Takes over what an inner shell (of another message type) did.
    template <class Other>
    void merge(const Shell<Other>& inner) {
        if (inner.is_event_captured()) capture_event();
        if (inner.redraw_requested()) request_redraw();
        if (inner.tick_requested()) request_tick();
        damage_.add(inner.damage());
        for (const auto& r : inner.watched()) reads_.push_back(r);
    }

private:
    std::vector<Message>* messages_;
    DebtSink<Message>* debts_;
    core::Status status_ = core::Status::Ignored;
    bool redraw_ = false;
    bool tick_ = false;
    render::Region damage_;
    std::vector<std::shared_ptr<core::PendingRead>> reads_;
};

// One message a widget state owes until it settles it, kept in the state: settled, it is
// published as usual; dropped unsettled (the tree discarded the state), it falls due.
template <class Message>
class Owed {
public:
    Owed() = default;
    Owed(Owed&& other) noexcept
        : message_(std::exchange(other.message_, std::nullopt)), debt_(std::move(other.debt_)) {}
    Owed& operator=(Owed&& other) noexcept {
        if (this != &other) {
            message_ = std::exchange(other.message_, std::nullopt);
            debt_ = std::move(other.debt_);
        }
        return *this;
    }
    Owed(const Owed&) = delete;
    Owed& operator=(const Owed&) = delete;
    ~Owed() = default;

    // Owes `m` from now on; a message still owed here is settled first.
    void owe(Shell<Message>& shell, Message m) {
        settle(shell);
        debt_ = shell.owe(m);
        message_ = std::move(m);
    }
    // Publishes the owed message, if any.
    void settle(Shell<Message>& shell) {
        if (!message_) return;
        debt_.cancel();
        shell.publish(std::move(*message_));
        message_.reset();
    }

    [[nodiscard]] bool owed() const { return message_.has_value(); }

private:
    std::optional<Message> message_;
    Debt debt_;
};

}  // namespace toolkit::widget
