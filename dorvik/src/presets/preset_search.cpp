/*
 * Groups presets by type and tests single presets against the browser's search. The test checks
 * the tag mask first, then looks for the search terms in a text built from the preset's names.
 */
#include "dorvik/src/presets/preset_search.h"

#include <string>

#include "dorvik/src/presets/preset_type.h"
#include "dorvik/src/presets/unicode_text.h"

namespace dorvik::presets {

std::vector<params::FactoryPreset> presets_by_type(std::span<const params::FactoryPreset> presets) {
    std::vector<params::FactoryPreset> grouped;
    grouped.reserve(presets.size());
    for (std::size_t t = 0; t < kPresetTypeCount; ++t) {
        for (const auto p : presets) {
            // Rescanning the list per type keeps list order within a type: types 1, 0, 1, 0 for a,
            // b, c, d give b, d, a, c.
            if (preset_type_of(p) == static_cast<PresetType>(t)) {
                grouped.push_back(p);
            }
        }
    }
    return grouped;
}

bool preset_matches_search(std::string_view search, PresetTags mask, params::FactoryPreset preset) {
    const PresetTags tags = preset_tags(preset);
    // Finds wanted tags the preset lacks: mask 5 against tags 1 leaves 4, so it fails.
    if ((mask & ~tags) != 0) {
        return false;
    }
    std::string haystack(preset_name(preset));
    haystack += ' ';
    haystack += preset_type_name(preset_type_of(preset));
    for (const auto name : present_character_names(tags)) {
        haystack += ' ';
        haystack += name;
    }
    const std::string lowered = to_lower_full(haystack);
    const std::string terms = to_lower_full(search);
    // Terms may occur in any order and inside words. With no terms, the mask alone decides.
    for (const auto term : split_white_space(terms)) {
        if (lowered.find(term) == std::string::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace dorvik::presets
