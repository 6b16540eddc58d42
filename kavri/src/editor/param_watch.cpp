#include "kavri/src/editor/param_watch.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kavri::editor {

namespace {

// Bit for bit, so that a value that is not a number counts as unchanged while it stays so.
bool same(float a, float b) noexcept { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

ParamWatch::ParamWatch(params::KavriParams& params) {
    const framework::param_map::ParamMap map = params.param_map();
    seen_.reserve(map.size());
    for (const auto& entry : map) {
        const framework::params::Param& p = entry.param.param();
        seen_.push_back({&p, p.unmodulated_normalized_value(), p.modulation_offset()});
    }
}

void ParamWatch::take() noexcept {
    for (Seen& s : seen_) {
        s.value = s.param->unmodulated_normalized_value();
        s.modulation = s.param->modulation_offset();
    }
}

bool ParamWatch::moved() const noexcept {
    return std::any_of(seen_.begin(), seen_.end(), [](const Seen& s) {
        return !same(s.param->unmodulated_normalized_value(), s.value) ||
               !same(s.param->modulation_offset(), s.modulation);
    });
}

}  // namespace kavri::editor
