/*
 * Routes each widget gesture message to the begin, set and end calls on the parameter it names; no
 * state is kept, so a gesture's calls follow the order its messages arrive in.
 */
#include "kavri/src/editor/param_dispatch.h"

namespace kavri::editor {

void dispatch_param_message(framework::ParamGestures& gestures, const velmar::widgets::ParamMessage& message) {
    using Kind = velmar::widgets::ParamMessage::Kind;
    framework::params::Param& param = message.param.param();
    switch (message.kind) {
    case Kind::BeginSet: gestures.begin_set_parameter(param); break;
    case Kind::SetNormalized: gestures.set_parameter_normalized(param, message.value); break;
    case Kind::EndSet: gestures.end_set_parameter(param); break;
    // One message stands for a whole gesture, so it is opened and closed here.
    case Kind::Set:
        gestures.begin_set_parameter(param);
        gestures.set_parameter_normalized(param, message.value);
        gestures.end_set_parameter(param);
        break;
    }
}

}  // namespace kavri::editor
