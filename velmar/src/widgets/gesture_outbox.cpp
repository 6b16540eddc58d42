/*
 * Keeps the begin and end messages of a parameter gesture paired. `begin` closes an earlier
 * gesture, publishes the new one and remembers the current outbox; `end` publishes the EndSet;
 * `abandon`, which has no shell, leaves it in that outbox if it still exists.
 */
#include "velmar/src/widgets/gesture_outbox.h"

namespace velmar::widgets {
namespace {

std::shared_ptr<GestureOutbox>& installed() {
    thread_local std::shared_ptr<GestureOutbox> outbox;
    return outbox;
}

}  // namespace

std::shared_ptr<GestureOutbox> GestureOutbox::current() {
    // A scope's outbox wins; otherwise the thread's own is made once and reused.
    if (auto box = installed()) return box;
    thread_local const auto own = std::make_shared<GestureOutbox>();
    return own;
}

GestureOutbox::Scope::Scope(std::shared_ptr<GestureOutbox> outbox)
    : previous_(std::exchange(installed(), std::move(outbox))) {}

GestureOutbox::Scope::~Scope() { installed() = std::move(previous_); }

OpenGesture& OpenGesture::operator=(OpenGesture&& other) noexcept {
    if (this != &other) {
        abandon();
        // Emptying the source stops one gesture from being ended twice.
        param_ = std::exchange(other.param_, std::nullopt);
        outbox_ = std::move(other.outbox_);
    }
    return *this;
}

void OpenGesture::begin(Shell& shell, ParamRef param) {
    end(shell);
    shell.publish(ParamMessage::begin_set(param));
    param_ = param;
    outbox_ = GestureOutbox::current();
}

void OpenGesture::end(Shell& shell) {
    if (!param_) return;
    shell.publish(ParamMessage::end_set(*param_));
    param_.reset();
    outbox_.reset();
}

void OpenGesture::abandon() noexcept {
    if (!param_) return;
    if (auto box = outbox_.lock()) box->owe(*param_);
    param_.reset();
}

}  // namespace velmar::widgets
