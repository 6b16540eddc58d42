// Gestures that a widget state still had open when the widget tree dropped it (a page switch,
// the window closing): the host is owed their EndSet. A state leaves it in the outbox that was in
// force on the GUI thread when its gesture began; the editor installs its own outbox around the
// event handling of its window and, after each pass and once its widget tree is gone, takes what
// is owed and hands it to the GUI context like any other message. GUI thread only.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/src/widget/shell.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

class GestureOutbox {
public:
    void owe(ParamRef param) { owed_.push_back(ParamMessage::end_set(param)); }
    [[nodiscard]] std::vector<ParamMessage> take() { return std::exchange(owed_, {}); }
    [[nodiscard]] bool empty() const { return owed_.empty(); }

    // The outbox gestures that begin now on this thread leave their debts in: the one a scope
    // installed, else one of the thread's own.
    [[nodiscard]] static std::shared_ptr<GestureOutbox> current();

    // Installs `outbox` on this thread while alive.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<GestureOutbox> outbox);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<GestureOutbox> previous_;
    };

private:
    std::vector<ParamMessage> owed_;
};

// One gesture on one parameter between its BeginSet and its EndSet, kept in a widget's state.
// Destroyed while open, it leaves the EndSet in its outbox, so that begins and ends always pair.
class OpenGesture {
public:
    using Shell = toolkit::widget::Shell<ParamMessage>;

    OpenGesture() = default;
    OpenGesture(OpenGesture&& other) noexcept
        : param_(std::exchange(other.param_, std::nullopt)), outbox_(std::move(other.outbox_)) {}
    OpenGesture& operator=(OpenGesture&& other) noexcept;
    OpenGesture(const OpenGesture&) = delete;
    OpenGesture& operator=(const OpenGesture&) = delete;
    ~OpenGesture() { abandon(); }

    // Pushes BeginSet; a gesture still open here (its release was lost) is ended first.
    void begin(Shell& shell, ParamRef param);
    // Pushes EndSet if the gesture is open.
    void end(Shell& shell);

    [[nodiscard]] bool is_open() const { return param_.has_value(); }
    [[nodiscard]] const std::optional<ParamRef>& param() const { return param_; }

private:
    void abandon() noexcept;

    std::optional<ParamRef> param_;
    std::weak_ptr<GestureOutbox> outbox_;
};

}  // namespace velmar::widgets
