// The shape of an application: a state with a message type, `update` returning a task,
// `view` building the element tree, `subscription` naming the listeners it wants.
#pragma once

#include "toolkit/src/app/subscription.h"
#include "toolkit/src/app/task.h"
#include "toolkit/src/core/color.h"
#include "toolkit/src/theme/theme.h"
#include "toolkit/src/widget/widget.h"

namespace toolkit::app {

// All methods are called on the GUI thread.
template <class Message>
class Program {
public:
    virtual ~Program() = default;
    [[nodiscard]] virtual Task<Message> update(Message message) = 0;
    [[nodiscard]] virtual widget::Element<Message> view() = 0;
    [[nodiscard]] virtual Subscription<Message> subscription() { return Subscription<Message>::none(); }
    [[nodiscard]] virtual theme::Theme theme() const { return {}; }
};

}  // namespace toolkit::app
