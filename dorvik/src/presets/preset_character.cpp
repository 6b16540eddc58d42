/*
 * Derives character tags from a sound's raw values and turns tag sets into names. record_tags
 * holds the threshold rules, preset_tags applies them to a bank record, and preset_tags_union
 * merges the results for a list. Nothing is cached, so each call works the tags out again from the
 * record.
 */
#include "dorvik/src/presets/preset_character.h"

#include <array>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/enums/voice_model.h"
#include "dorvik/src/presets/factory_bank.h"

namespace dorvik::presets {

namespace {

// Indexed by bit number, so the order must follow PresetCharacter.
constexpr std::array<std::string_view, kPresetCharacterCount> kNames = {
    "Bright", "Dark", "Short", "Sustained", "Evolving", "Wide", "Inharmonic",
};

constexpr PresetTags kUsedBits = 0x7F;

bool is_moving_source(std::uint8_t source) {
    using Src = params::ModSource;
    return source == static_cast<std::uint8_t>(Src::Env2) || source == static_cast<std::uint8_t>(Src::Lfo1) ||
           source == static_cast<std::uint8_t>(Src::Lfo2);
}

}  // namespace

std::string_view preset_character_name(PresetCharacter c) {
    const auto i = static_cast<std::size_t>(c);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

// Bright and Dark exclude each other through the else, and Short and Sustained through their
// sustain limits; a sound may also get neither of a pair. Evolving and Wide are independent of the
// rest.
PresetTags record_tags(const PresetRecord& r) {
    // Every comparison is in float against float constants, so a value stored as 0.3 is at most
    // 0.3f.
    const float d = r.formant_db[2] + r.formant_db[3] + r.formant_db[4];
    const float x = r.vowel_x;
    const float y = r.vowel_y;
    const bool vosim = r.model == static_cast<std::uint8_t>(params::VoiceModel::Vosim);
    PresetTags tags = 0;
    if (d > -24.0f && (d >= 6.0f || x <= 0.35f || (x < 0.8f && vosim))) {
        tags |= tag_bit(PresetCharacter::Bright);
    } else if ((x >= 0.85f && y <= 0.3f) || d <= -36.0f) {
        tags |= tag_bit(PresetCharacter::Dark);
    }
    const float attack = r.amp_env[0];
    const float sustain = r.amp_env[2];
    const float release = r.amp_env[3];
    if (sustain <= 0.05f && release <= 1.2f) {
        tags |= tag_bit(PresetCharacter::Short);
    }
    if (sustain >= 0.5f && release >= 1.0f) {
        tags |= tag_bit(PresetCharacter::Sustained);
    }
    bool evolving = attack >= 0.8f;
    for (const auto& slot : r.mods) {
        // Anything but None and Pitch moves the timbre.
        if (is_moving_source(slot.source) &&
            slot.destination >= static_cast<std::uint8_t>(params::ModDestination::Pan)) {
            evolving = true;
        }
    }
    if (evolving) {
        tags |= tag_bit(PresetCharacter::Evolving);
    }
    if (r.spread >= 0.7f || r.fx.chorus_mix >= 0.3f || r.fx.reverb_mix >= 0.5f) {
        tags |= tag_bit(PresetCharacter::Wide);
    }
    return tags;
}

PresetTags preset_tags(params::FactoryPreset preset) { return record_tags(factory_preset_record(preset)); }

PresetTags preset_tags_union(std::span<const params::FactoryPreset> presets, PresetTags start) {
    PresetTags all = start;
    for (const auto p : presets) {
        // Only the presets' own tags are masked; bits already in `start` pass through unchanged,
        // even for an empty list.
        all = static_cast<PresetTags>(all | (preset_tags(p) & kUsedBits));
    }
    return all;
}

std::vector<std::string_view> present_character_names(PresetTags tags) {
    std::vector<std::string_view> names;
    for (std::size_t bit = 0; bit < kPresetCharacterCount; ++bit) {
        if ((tags >> bit) & 1u) {
            names.push_back(kNames[bit]);
        }
    }
    return names;
}

}  // namespace dorvik::presets
