// What a widget's update can do beyond its own state: publish messages (several, in
// order), capture the event so that nothing after it sees it as free, request a redraw.
#pragma once

#include <vector>

#include "toolkit/src/core/event.h"

namespace toolkit::widget {

template <class Message>
class Shell {
public:
    explicit Shell(std::vector<Message>& messages) : messages_(&messages) {}

    void publish(Message m) { messages_->push_back(std::move(m)); }
    void capture_event() { status_ = core::Status::Captured; }
    void request_redraw() { redraw_ = true; }

    [[nodiscard]] bool is_event_captured() const { return status_ == core::Status::Captured; }
    [[nodiscard]] core::Status event_status() const { return status_; }
    [[nodiscard]] bool redraw_requested() const { return redraw_; }
    [[nodiscard]] std::size_t published() const { return messages_->size(); }

    // Takes over what an inner shell (of another message type) did.
    template <class Other>
    void merge(const Shell<Other>& inner) {
        if (inner.is_event_captured()) capture_event();
        if (inner.redraw_requested()) request_redraw();
    }

private:
    std::vector<Message>* messages_;
    core::Status status_ = core::Status::Ignored;
    bool redraw_ = false;
};

}  // namespace toolkit::widget
