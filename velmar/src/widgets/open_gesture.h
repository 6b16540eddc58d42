// A gesture on one parameter between its BeginSet and its EndSet, kept in a widget's state. The
// EndSet is owed while the gesture is open: a state the widget tree drops mid-drag (a page
// switch, the window closing) still ends its gesture, so that begins and ends always pair.
// GUI thread only.
#pragma once

#include "toolkit/src/widget/shell.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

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
    toolkit::widget::Owed<ParamMessage> end_;
};

}  // namespace velmar::widgets
