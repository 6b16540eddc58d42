// One entry of the flat list through which the framework learns a plug-in's parameters, and
// the two ways a group's list is folded into its parent's: nesting under a prefix and group
// name, and numbering the elements of an array of groups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/src/params/param_ref.h"

namespace framework::param_map {

struct ParamMapEntry {
    params::ParamKind kind;
    params::ParamRef param;  // non-owning; valid as long as the parameter tree lives
    std::string id;          // lower-case ASCII letters, digits and underscores
    std::string group;       // group names joined by "/"; empty at the top level

    friend bool operator==(const ParamMapEntry&, const ParamMapEntry&) = default;
};

using ParamMap = std::vector<ParamMapEntry>;

[[nodiscard]] inline ParamMapEntry param_entry(params::ParamRef param, std::string id) {
    return {param.kind(), param, std::move(id), {}};
}

// Appends `nested` to `into` with ids "prefix_id" and the group name in front of each group.
inline void nest_param_group(ParamMap& into, ParamMap nested, std::string_view prefix, std::string_view group_name) {
    for (auto& e : nested) {
        e.id = std::string(prefix) + "_" + e.id;
        e.group = e.group.empty() ? std::string(group_name) : std::string(group_name) + "/" + e.group;
        into.push_back(std::move(e));
    }
}

// Appends element n (counted from 1) of an array of groups: ids "id_n", group "name n".
inline void flatten_param_array_element(ParamMap& into, ParamMap element, std::size_t n, std::string_view array_name) {
    const std::string number = std::to_string(n);
    const std::string group = std::string(array_name) + " " + number;
    for (auto& e : element) {
        e.id += "_" + number;
        e.group = e.group.empty() ? group : group + "/" + e.group;
        into.push_back(std::move(e));
    }
}

}  // namespace framework::param_map
