// Messages that widget states still owed when the widget tree dropped them (a page switch, the
// window closing): an EndSet for an open gesture, a note-off for a key held down. A state leaves
// its debt in the outbox that was in force on the GUI thread when the debt arose; the editor
// installs its own outbox (one per message type) around the event handling of its window and,
// after each pass and once its widget tree is gone, takes what is owed and handles it like any
// other message. GUI thread only.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/src/widget/shell.h"

namespace velmar::widgets {

template <class Message>
class MessageOutbox {
public:
    void owe(Message m) { owed_.push_back(std::move(m)); }
    [[nodiscard]] std::vector<Message> take() { return std::exchange(owed_, {}); }
    [[nodiscard]] bool empty() const { return owed_.empty(); }

    // The outbox debts that arise now on this thread go to: the one a scope installed, else one of
    // the thread's own.
    [[nodiscard]] static std::shared_ptr<MessageOutbox> current() {
        if (auto box = installed()) return box;
        thread_local const auto own = std::make_shared<MessageOutbox>();
        return own;
    }

    // Installs `outbox` on this thread while alive.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<MessageOutbox> outbox)
            : previous_(std::exchange(installed(), std::move(outbox))) {}
        ~Scope() { installed() = std::move(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<MessageOutbox> previous_;
    };

private:
    static std::shared_ptr<MessageOutbox>& installed() {
        thread_local std::shared_ptr<MessageOutbox> outbox;
        return outbox;
    }

    std::vector<Message> owed_;
};

// One message a widget state will owe until it is settled, kept in the state. Destroyed while
// owed, it leaves the message in the outbox that was current when it was owed.
template <class Message>
class OwedMessage {
public:
    OwedMessage() = default;
    OwedMessage(OwedMessage&& other) noexcept
        : message_(std::exchange(other.message_, std::nullopt)), outbox_(std::move(other.outbox_)) {}
    OwedMessage& operator=(OwedMessage&& other) noexcept {
        if (this != &other) {
            abandon();
            message_ = std::exchange(other.message_, std::nullopt);
            outbox_ = std::move(other.outbox_);
        }
        return *this;
    }
    OwedMessage(const OwedMessage&) = delete;
    OwedMessage& operator=(const OwedMessage&) = delete;
    ~OwedMessage() { abandon(); }

    // Owes `m` from now on; a message still owed here is settled first.
    void owe(toolkit::widget::Shell<Message>& shell, Message m) {
        settle(shell);
        message_ = std::move(m);
        outbox_ = MessageOutbox<Message>::current();
    }
    // Publishes the owed message, if any.
    void settle(toolkit::widget::Shell<Message>& shell) {
        if (!message_) return;
        shell.publish(std::move(*message_));
        message_.reset();
        outbox_.reset();
    }

    [[nodiscard]] bool owed() const { return message_.has_value(); }

private:
    void abandon() noexcept {
        if (!message_) return;
        if (auto box = outbox_.lock()) box->owe(std::move(*message_));
        message_.reset();
    }

    std::optional<Message> message_;
    std::weak_ptr<MessageOutbox<Message>> outbox_;
};

}  // namespace velmar::widgets
