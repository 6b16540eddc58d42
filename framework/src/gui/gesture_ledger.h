// The gestures of one editor window on their way to the GUI context, with those still open
// counted: a window that closes in the middle of a drag still owes the host its end, which the
// host needs in pairs with the begin (an open gesture keeps a parameter touched for automation).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "framework/src/plugin/param_gestures.h"

namespace framework::gui {

class GestureLedger final : public ParamGestures {
public:
    explicit GestureLedger(ParamGestures& target) : target_(target) {}

    // GUI thread.
    void begin_set_parameter(const params::Param& param) override;
    void set_parameter_normalized(params::Param& param, float normalized) override;
    void set_parameter_plain(params::Param& param, double plain) override;
    void end_set_parameter(const params::Param& param) override;

    // GUI thread: ends every gesture still open, once per begin that had no end.
    void end_all();
    [[nodiscard]] std::size_t open_count() const noexcept;

private:
    ParamGestures& target_;
    std::vector<std::pair<const params::Param*, std::size_t>> open_;  // parameter, begins without an end
};

}  // namespace framework::gui
