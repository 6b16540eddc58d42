// The gesture functions: turn a normalised value into the messages that change one parameter,
// pushing a value only when it changes what the parameter holds ("current" is the value without
// host modulation). Drags push set functions between their own BeginSet and EndSet; resets are
// whole gestures. None captures the event or asks for a redraw: the widget does.
#pragma once

#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "toolkit/src/widget/shell.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::IntParam;
using Messages = toolkit::widget::Shell<ParamMessage>;

void push_set_float(Messages& out, FloatParam& param, float x);
void push_set_int(Messages& out, IntParam& param, float x);
// For a SyncDivision parameter: indices outside 1..12 all mean Off.
void push_set_sync(Messages& out, EnumParam& param, float x);

void push_reset_float(Messages& out, FloatParam& param);
void push_reset_int(Messages& out, IntParam& param);
void push_reset_sync(Messages& out, EnumParam& param);

// A division index (not a normalised value), truncated into 1..12 (NaN is Off), compared with the
// effective choice and pushed as one Set.
void push_sync_index(Messages& out, EnumParam& param, float index);

// The SyncDivision choice an index stands for: itself within 1..12, else Off (0).
[[nodiscard]] constexpr int sync_choice(int index) { return index >= 1 && index <= 12 ? index : 0; }

}  // namespace velmar::widgets
