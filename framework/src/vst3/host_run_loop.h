// The one place that asks a host object (its context, handler or a view's frame) for the host's
// run loop.
#pragma once

#include "framework/src/vst3/sdk.h"

namespace framework::vst3 {

// The run loop `object` offers, with a reference of its own for the caller to release; null when
// it offers none.
[[nodiscard]] Steinberg::Linux::IRunLoop* run_loop_of(Steinberg::FUnknown* object);

}  // namespace framework::vst3
