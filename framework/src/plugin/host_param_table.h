// The parameters as the wrappers show them to a host: entry i is the host's parameter i, each with
// its string id, group path and host number, and lookups by number (from host events) and by
// object (from the editor's gestures).
#pragma once

#include "framework/src/params/param_ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framework {

struct HostParam {
    std::string id;
    std::string group;  // "Effects/Chorus"; empty at the top level
    params::ParamRef param;
    std::uint32_t number = 0;
};

class HostParamTable {
public:
    // Main thread, once. Numbers come from the ids; a duplicate or reserved number is a build
    // fault of the plug-in and is reported in `error`.
    struct Entry {
        std::string id;
        std::string group;
        params::ParamRef param;
    };
    explicit HostParamTable(const std::vector<Entry>& entries);

    [[nodiscard]] const std::vector<HostParam>& all() const noexcept { return params_; }
    [[nodiscard]] std::size_t size() const noexcept { return params_.size(); }
    [[nodiscard]] const std::string& error() const noexcept { return error_; }

    // Any thread; no allocation.
    [[nodiscard]] const HostParam* by_number(std::uint32_t number) const noexcept;
    [[nodiscard]] const HostParam* by_param(const params::Param& param) const noexcept;
    [[nodiscard]] const HostParam* by_index(std::size_t index) const noexcept {
        return index < params_.size() ? &params_[index] : nullptr;
    }

private:
    std::vector<HostParam> params_;
    std::vector<std::uint32_t> by_number_;  // indices into params_, sorted by number
    std::string error_;
};

// CLAP shows stepped parameters by their step (0..step count) and floats normalised.
[[nodiscard]] double clap_value_of(const params::Param& param, float normalized) noexcept;
[[nodiscard]] std::optional<float> normalized_from_clap_value(const params::Param& param, double value) noexcept;

}  // namespace framework
