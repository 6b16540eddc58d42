// A widget's gesture message turned into the GUI context's calls.
#pragma once

#include "framework/src/plugin/param_gestures.h"
#include "velmar/src/widgets/param_message.h"

namespace kavri::editor {

// BeginSet, SetNormalized and EndSet each make their one call; Set makes all three in that order.
void dispatch_param_message(framework::ParamGestures& gestures, const velmar::widgets::ParamMessage& message);

}  // namespace kavri::editor
