/*
 * Turns the plug-in's parameter map into tables that can be searched by position, host number or
 * string id. The build makes one info per entry in map order, so a single index fits the infos,
 * the entries and both lookup maps, and it gathers the units from the group paths on the way. A
 * number in the reserved range or a clash between entries refuses the whole map, with no partial
 * result. Later lookups answer an unknown key with null or an empty optional.
 */
#include "framework/src/param_map/host_params.h"

#include <cmath>
#include <map>

#include "framework/src/param_map/host_number.h"

namespace framework::param_map {

namespace {

// The error pointer may be null when the caller wants no text.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Every path and every part of a path before a "/" is a unit; parents come first.
std::int32_t unit_for(std::string_view path, std::vector<Vst3Unit>& units, std::map<std::string, std::int32_t>& ids) {
    // 0 is the root, the unit of parameters without a group and the parent of top-level units.
    if (path.empty()) return 0;
    // Keyed by the full path, so "a/env" and "b/env" are separate units that share a name.
    if (const auto it = ids.find(std::string(path)); it != ids.end()) return it->second;
    const auto slash = path.rfind('/');
    const std::int32_t parent = slash == std::string_view::npos ? 0 : unit_for(path.substr(0, slash), units, ids);
    // Taken after the recursion above, which may have added parents. With no units yet, "osc/env"
    // first adds "osc" as 1 under 0, then "env" as 2 under 1.
    const auto id = static_cast<std::int32_t>(units.size() + 1);
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    units.push_back({id, parent, name, std::string(path)});
    ids.emplace(std::string(path), id);
    return id;
}

}  // namespace

std::optional<HostParams> HostParams::build(ParamMap map, std::string* error) {
    HostParams out;
    std::map<std::string, std::int32_t> unit_ids;
    out.infos_.reserve(map.size());
    for (std::size_t i = 0; i < map.size(); ++i) {
        const auto& e = map[i];
        const params::Param& p = *e.param;
        HostParamInfo info;
        info.index = i;
        info.number = host_number(e.id);
        info.id = e.id;
        info.name = p.name();
        info.unit = p.unit();
        info.group = e.group;
        info.kind = e.kind;
        info.hidden = p.is_hidden();
        info.automatable = p.is_automatable();
        info.stepped = e.kind != params::ParamKind::Float;
        info.step_count = info.stepped ? p.step_count() : 0;
        info.default_normalized = p.default_normalized_value();
        // A stepped parameter ranges over its step count, a float over 0 to 1. With 4 steps and a
        // normalised default of 0.75, the range is 0 to 4 and the default 3.
        info.clap_max = info.stepped ? static_cast<double>(info.step_count) : 1.0;
        // Stepped defaults are whole steps; the float normalised value would leave a residue.
        info.clap_default =
            info.stepped ? std::round(info.default_normalized * info.step_count) : info.default_normalized;
        info.vst3_unit = unit_for(e.group, out.units_, unit_ids);

        if (info.number >= first_reserved_host_number) {
            fail(error, "parameter " + e.id + " has a host number in the reserved range");
            return std::nullopt;
        }
        // Different ids can meet in one number: "Aa" and "BB" both give 2112. A failed emplace
        // keeps the earlier entry, which is how the message can name the first holder.
        if (!out.by_number_.emplace(info.number, i).second) {
            fail(error,
                 "parameters " + map[out.by_number_.at(info.number)].id + " and " + e.id + " share a host number");
            return std::nullopt;
        }
        if (!out.by_id_.emplace(e.id, i).second) {
            fail(error, "parameter id " + e.id + " appears twice");
            return std::nullopt;
        }
        out.infos_.push_back(std::move(info));
    }
    // Moved only after the loop, whose references and error texts read from the map.
    out.entries_ = std::move(map);
    return out;
}

const HostParamInfo* HostParams::info(std::size_t index) const noexcept {
    // The pointer leads into this object's own table, so it must not be used after the object is
    // gone.
    return index < infos_.size() ? &infos_[index] : nullptr;
}

std::optional<params::ParamRef> HostParams::param(std::size_t index) const noexcept {
    if (index >= entries_.size()) return std::nullopt;
    return entries_[index].param;
}

params::Param* HostParams::param_by_number(std::uint32_t number) const noexcept {
    const auto it = by_number_.find(number);
    if (it == by_number_.end()) return nullptr;
    // Needs no range check: the build filled the number map with positions in these same entries.
    return &entries_[it->second].param.param();
}

std::optional<std::size_t> HostParams::index_of_number(std::uint32_t number) const {
    const auto it = by_number_.find(number);
    if (it == by_number_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> HostParams::index_of_id(std::string_view id) const {
    // The key is copied into a string for the search, which may allocate.
    const auto it = by_id_.find(std::string(id));
    if (it == by_id_.end()) return std::nullopt;
    return it->second;
}

}  // namespace framework::param_map
