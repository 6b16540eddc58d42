// Float parameters bound to the fields of plain records that the audio thread reads every sample.
// Looking for new values once per block and stepping only the ramps that run make a settled
// parameter cost nothing per sample; a field always holds what next_smoothed() would have given
// its parameter at that sample, provided new values are published between blocks (as the hosts'
// automation is, at the points where the framework splits a block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/src/params/float_param.h"

namespace framework::params {

class SmoothedFields {
public:
    SmoothedFields() = default;
    // The bindings point into their owners' records, which stay where they are.
    SmoothedFields(const SmoothedFields&) = delete;
    SmoothedFields& operator=(const SmoothedFields&) = delete;

    // Main thread, while building, before the audio thread runs: `field` receives the smoothed
    // value times `scale` from now on, starting with the current one; `groups` are the bits that
    // follow() and step() report when the field moves.
    void bind(FloatParam& param, float& field, std::uint32_t groups, float scale = 1.0f);

    // Audio thread, once per block before its first step(): takes up every value published since
    // the last call. A jump is written at once; a ramp starts and is written by the steps. Returns
    // the groups of the fields that jumped or started ramping.
    [[nodiscard]] std::uint32_t follow() noexcept;

    // Audio thread, once per sample: one step of every running ramp, each written to its field.
    // Returns the groups of the fields written; 0, at no cost, once every ramp has arrived.
    [[nodiscard]] std::uint32_t step() noexcept {
        if (ramping_count_ == 0) [[likely]]
            return 0;
        return step_ramps();
    }

    [[nodiscard]] bool ramping() const noexcept { return ramping_count_ != 0; }
    [[nodiscard]] std::size_t size() const noexcept { return bindings_.size(); }

private:
    struct Binding {
        FloatParam* param;
        float* field;
        float scale;
        std::uint32_t groups;
        bool ramping;
    };

    [[nodiscard]] std::uint32_t step_ramps() noexcept;

    std::vector<Binding> bindings_;
    // Indices of the running ramps; sized with the bindings, so the audio thread never grows it.
    std::vector<std::uint32_t> ramping_;
    std::size_t ramping_count_ = 0;
};

}  // namespace framework::params
