/*
 * Builds the host's parameter list in entry order, plus a list of indices sorted by host number,
 * and answers lookups from them. The constructor does all the writing; the lookups only read and
 * return pointers into the list, which last no longer than the table. Two free functions convert
 * between normalised values and the scale CLAP uses.
 */
#include "framework/src/plugin/host_param_table.h"

#include "framework/src/param_map/host_number.h"

#include <algorithm>
#include <cmath>

namespace framework {

HostParamTable::HostParamTable(const std::vector<Entry>& entries) {
    params_.reserve(entries.size());
    for (const Entry& entry : entries) {
        params_.push_back({entry.id, entry.group, entry.param, param_map::host_number(entry.id)});
    }
    by_number_.resize(params_.size());
    for (std::uint32_t i = 0; i < by_number_.size(); ++i) by_number_[i] = i;
    // The indices are sorted, not the parameters, because a parameter's place in params_ is its
    // host index.
    std::sort(by_number_.begin(), by_number_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return params_[a].number < params_[b].number; });
    for (std::size_t i = 0; i < by_number_.size(); ++i) {
        const HostParam& p = params_[by_number_[i]];
        if (p.number >= param_map::first_reserved_host_number) {
            error_ = "parameter " + p.id + " has a reserved host number";
        }
        // After the sort equal numbers are neighbours, so comparing with the previous entry finds
        // a duplicate.
        if (i > 0 && params_[by_number_[i - 1]].number == p.number) {
            error_ = "parameters " + params_[by_number_[i - 1]].id + " and " + p.id + " share a host number";
        }
    }
}

const HostParam* HostParamTable::by_number(std::uint32_t number) const noexcept {
    const auto found = std::lower_bound(by_number_.begin(), by_number_.end(), number,
                                        [this](std::uint32_t index, std::uint32_t n) { return params_[index].number < n; });
    if (found == by_number_.end() || params_[*found].number != number) return nullptr;
    return &params_[*found];
}

const HostParam* HostParamTable::by_param(const params::Param& param) const noexcept {
    for (const HostParam& p : params_) {
        if (&p.param.param() == &param) return &p;
    }
    return nullptr;
}

double clap_value_of(const params::Param& param, float normalized) noexcept {
    const std::int32_t steps = param.step_count();
    // Rounding absorbs float error: with 3 steps, 0.3333 gives 0.9999 and so step 1.
    if (steps > 0) return std::round(static_cast<double>(normalized) * steps);
    return normalized;
}

std::optional<float> normalized_from_clap_value(const params::Param& param, double value) noexcept {
    // A NaN would pass through the clamp below unchanged.
    if (!std::isfinite(value)) return std::nullopt;
    const std::int32_t steps = param.step_count();
    const double normalized = steps > 0 ? value / steps : value;
    // With 4 steps, 3 gives 0.75 and 5 gives 1.25, held to 1; a value between two steps is not
    // rounded.
    return static_cast<float>(std::clamp(normalized, 0.0, 1.0));
}

}  // namespace framework
