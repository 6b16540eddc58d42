// Gestures that a widget state still had open when the widget tree dropped it (a page switch,
// the window closing): the host is owed their EndSet, which the state leaves in the outbox of
// ParamMessages that was in force when its gesture began. The editor hands what is owed to the
// GUI context like any other message. GUI thread only.
#pragma once

#include "toolkit/src/widget/shell.h"
#include "velmar/src/widgets/message_outbox.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

using GestureOutbox = MessageOutbox<ParamMessage>;

// One gesture on one parameter between its BeginSet and its EndSet, kept in a widget's state.
// Destroyed while open, it leaves the EndSet in its outbox, so that begins and ends always pair.
class OpenGesture {
public:
    using Shell = toolkit::widget::Shell<ParamMessage>;

    // Pushes BeginSet; a gesture still open here (its release was lost) is ended first.
    void begin(Shell& shell, ParamRef param) {
        end(shell);
        shell.publish(ParamMessage::begin_set(param));
        end_.owe(shell, ParamMessage::end_set(param));
    }
    // Pushes EndSet if the gesture is open.
    void end(Shell& shell) { end_.settle(shell); }

    [[nodiscard]] bool is_open() const { return end_.owed(); }

private:
    OwedMessage<ParamMessage> end_;
};

}  // namespace velmar::widgets
