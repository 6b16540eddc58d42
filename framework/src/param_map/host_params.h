// What the framework tells a host about each parameter of the map, and the lookup tables by
// host number and by id. Built once per instance on the main thread, then read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/src/param_map/param_map_entry.h"

namespace framework::param_map {

struct HostParamInfo {
    std::size_t index = 0;     // the host's parameter index: the position in the map
    std::uint32_t number = 0;  // CLAP parameter id and VST3 parameter id
    std::string id;
    std::string name;
    std::string unit;
    std::string group;  // CLAP module path; VST3 units are built from it
    params::ParamKind kind = params::ParamKind::Float;

    bool hidden = false;       // hidden and read-only in both standards
    bool automatable = false;  // CLAP automatable and modulatable, VST3 can-automate
    // Int, bool and enum parameters; CLAP's range is then 0..step_count.
    bool stepped = false;
    std::int32_t step_count = 0;  // 0 for floats

    double default_normalized = 0.0;
    // CLAP's view: 0..1 for floats, 0..step_count for stepped parameters, with the default
    // scaled alike.
    double clap_min = 0.0;
    double clap_max = 1.0;
    double clap_default = 0.0;

    std::int32_t vst3_unit = 0;  // 0 is the root unit
};

struct Vst3Unit {
    std::int32_t id = 0;
    std::int32_t parent = 0;
    std::string name;  // the part of the path after the last "/"
    std::string path;
};

class HostParams {
public:
    // Main thread. Fails (with the reason in `error`) when two ids or two host numbers
    // coincide, or a number reaches into the VST3 wrapper's reserved range.
    [[nodiscard]] static std::optional<HostParams> build(ParamMap map, std::string* error = nullptr);

    [[nodiscard]] std::size_t size() const noexcept { return infos_.size(); }
    [[nodiscard]] const std::vector<HostParamInfo>& infos() const noexcept { return infos_; }
    // Index checked: nullptr past the end.
    [[nodiscard]] const HostParamInfo* info(std::size_t index) const noexcept;
    [[nodiscard]] const ParamMap& entries() const noexcept { return entries_; }
    [[nodiscard]] std::optional<params::ParamRef> param(std::size_t index) const noexcept;

    [[nodiscard]] std::optional<std::size_t> index_of_number(std::uint32_t number) const;
    // The parameter a host number names, or nullptr; any thread, never allocates.
    [[nodiscard]] params::Param* param_by_number(std::uint32_t number) const noexcept;
    [[nodiscard]] std::optional<std::size_t> index_of_id(std::string_view id) const;

    // The VST3 unit tree, parents before children, the root (id 0) not included.
    [[nodiscard]] const std::vector<Vst3Unit>& vst3_units() const noexcept { return units_; }

private:
    HostParams() = default;

    ParamMap entries_;
    std::vector<HostParamInfo> infos_;
    std::vector<Vst3Unit> units_;
    std::unordered_map<std::uint32_t, std::size_t> by_number_;
    std::unordered_map<std::string, std::size_t> by_id_;
};

}  // namespace framework::param_map
