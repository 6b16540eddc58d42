/*
 * Passes every gesture call on to the target while counting, per parameter, the begins that have
 * had no end, so that end_all can send the missing ones. Parameters are told apart by address,
 * value changes go through uncounted, and an entry leaves the list when its count reaches zero.
 */
#include "framework/src/gui/gesture_ledger.h"

#include <algorithm>

namespace framework::gui {

void GestureLedger::begin_set_parameter(const params::Param& param) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& e) { return e.first == &param; });
    if (it == open_.end())
        open_.emplace_back(&param, 1);
    else
        ++it->second;
    target_.begin_set_parameter(param);
}

void GestureLedger::set_parameter_normalized(params::Param& param, float normalized) {
    target_.set_parameter_normalized(param, normalized);
}

void GestureLedger::set_parameter_plain(params::Param& param, double plain) {
    target_.set_parameter_plain(param, plain);
}

void GestureLedger::end_set_parameter(const params::Param& param) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& e) { return e.first == &param; });
    // An end without a matching begin leaves the list alone but is still forwarded.
    if (it != open_.end() && --it->second == 0) open_.erase(it);
    target_.end_set_parameter(param);
}

void GestureLedger::end_all() {
    // Taken first: ending may not come back here, but the list must be empty whatever happens.
    auto open = std::exchange(open_, {});
    // Two begins and one end leave a count of 1, so one end goes out. It goes straight to the
    // target, since the list is already empty.
    for (const auto& [param, count] : open)
        for (std::size_t i = 0; i < count; ++i) target_.end_set_parameter(*param);
}

std::size_t GestureLedger::open_count() const noexcept {
    std::size_t n = 0;
    for (const auto& e : open_) n += e.second;
    return n;
}

}  // namespace framework::gui
