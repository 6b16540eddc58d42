/*
 * Keeps a compact list of running ramps, so per-sample work grows with what moves, not with what
 * is bound: follow() appends an index and step_ramps() removes it on arrival.
 */
#include "framework/src/params/smoothed_fields.h"

namespace framework::params {

void SmoothedFields::bind(FloatParam& param, float& field, std::uint32_t groups, float scale) {
    field = param.smoother().current() * scale;
    bindings_.push_back({&param, &field, scale, groups, false});
    ramping_.resize(bindings_.size());
}

std::uint32_t SmoothedFields::follow() noexcept {
    std::uint32_t moved = 0;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (!b.param->follow_published()) continue;
        moved |= b.groups;
        if (!b.param->is_smoothing()) {
            *b.field = b.param->smoother().current() * b.scale;
        } else if (!b.ramping) {
            // The flag keeps an index from being listed twice when a new value lands mid-ramp, so
            // ramping_, sized in bind(), cannot overflow.
            b.ramping = true;
            ramping_[ramping_count_++] = static_cast<std::uint32_t>(i);
        }
    }
    return moved;
}

std::uint32_t SmoothedFields::step_ramps() noexcept {
    std::uint32_t moved = 0;
    for (std::size_t k = 0; k < ramping_count_;) {
        Binding& b = bindings_[ramping_[k]];
        *b.field = b.param->step_smoothed() * b.scale;
        moved |= b.groups;
        if (b.param->is_smoothing()) {
            ++k;
        } else {
            // Arrived (or jumped meanwhile): the field holds its final value.
            b.ramping = false;
            // The last index fills the gap and k stays put to visit it: {4, 7, 9} with k = 0
            // becomes {9, 7}.
            ramping_[k] = ramping_[--ramping_count_];
        }
    }
    return moved;
}

}  // namespace framework::params
