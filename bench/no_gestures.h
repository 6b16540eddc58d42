// Parameter gestures that go nowhere: the editor benchmarks send none to a host.
#pragma once

#include "framework/src/plugin/param_gestures.h"

namespace bench {

struct NoGestures final : framework::ParamGestures {
    void begin_set_parameter(const framework::params::Param&) override {}
    void set_parameter_normalized(framework::params::Param&, float) override {}
    void set_parameter_plain(framework::params::Param&, double) override {}
    void end_set_parameter(const framework::params::Param&) override {}
};

}  // namespace bench
