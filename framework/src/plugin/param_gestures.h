// Begin, set and end one parameter at a time: how an editor changes parameters. The framework's
// GUI context is the real one; a window adapter wraps it to close what a closing window left open.
#pragma once

#include "framework/src/params/param.h"

namespace framework {

class ParamGestures {
public:
    virtual ~ParamGestures() = default;
    // GUI thread.
    virtual void begin_set_parameter(const params::Param& param) = 0;
    virtual void set_parameter_normalized(params::Param& param, float normalized) = 0;
    // A plain value as it stands (clamped into the range), for values that must arrive exactly,
    // such as a whole sound's; the host is told its normalised value.
    virtual void set_parameter_plain(params::Param& param, double plain) = 0;
    virtual void end_set_parameter(const params::Param& param) = 0;
};

}  // namespace framework
