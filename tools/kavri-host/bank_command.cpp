/*
 * Turns the presets compiled into the program into text lines or one JSON array on standard
 * output. Each preset is first made into a JSON object by describe, and both forms are drawn from
 * that object, so they cannot disagree about a sound. The text form prints as it goes, while the
 * JSON form is gathered and printed once at the end.
 */
#include "tools/kavri-host/bank_command.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "dorvik/src/params/enums/enum_table.h"
#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/voice_model.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_character.h"
#include "dorvik/src/presets/preset_type.h"
#include "kavri/src/dsp/interpolate_formants.h"

namespace kavri_host {
namespace {

namespace params = dorvik::params;
namespace presets = dorvik::presets;

// An index past the end of the enum's ids gives an empty string, so an out-of-range byte in a
// record shows as a blank and does not read past the table.
template <class E>
std::string enum_id(std::uint8_t index) {
    const auto& ids = params::EnumTraits<E>::ids;
    return index < ids.size() ? std::string(ids[index]) : std::string();
}

// F1 and F2 where the voice puts them with no modulation: the pad's place and the offsets.
std::pair<float, float> resting_formants(const presets::PresetRecord& r) {
    kavri::dsp::VoiceSettings settings;
    settings.pad_x = r.vowel_x;
    settings.pad_y = r.vowel_y;
    // The shorter of the two arrays sets the bound; formants beyond it keep the defaults of
    // VoiceSettings.
    for (std::size_t k = 0; k < settings.formant_hz.size() && k < r.formant_freq.size(); ++k) {
        settings.formant_hz[k] = r.formant_freq[k];
    }
    settings.table = r.vowel_table;
    const auto set = kavri::dsp::interpolate_formants(settings, kavri::dsp::VoiceModulation{});
    return {set.formants[0].frequency, set.formants[1].frequency};
}

// The keys come out in the order they are set here. The preset indexes its ids without a check, so
// it must lie below factory_preset_count, as the loop in command_bank ensures.
nlohmann::ordered_json describe(params::FactoryPreset preset) {
    const auto record = presets::factory_preset_record(preset);
    nlohmann::ordered_json out;
    out["index"] = params::enum_index(preset);
    out["id"] = std::string(params::EnumTraits<params::FactoryPreset>::ids[params::enum_index(preset)]);
    out["name"] = std::string(presets::preset_name(preset));
    out["type"] = std::string(presets::preset_type_name(presets::preset_type_of(preset)));
    out["table"] = enum_id<params::VowelTable>(record.vowel_table);
    out["model"] = enum_id<params::VoiceModel>(record.model);
    nlohmann::json tags = nlohmann::json::array();
    for (const auto name : presets::present_character_names(presets::preset_tags(preset))) tags.push_back(name);
    out["tags"] = tags;
    const auto [f1, f2] = resting_formants(record);
    out["f1_hz"] = f1;
    out["f2_hz"] = f2;
    return out;
}

}  // namespace

int command_bank(const std::vector<std::string>& args) {
    // args[0] is the command's own name, so the flag is looked for at args[1]. The bare command
    // gives text; any other second word gives the usage line and status 1.
    const bool json = args.size() == 2 && args[1] == "--json";
    if (args.size() > 2 || (args.size() == 2 && !json)) {
        std::fprintf(stderr, "usage: kavri-host bank [--json]\n");
        return 1;
    }
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        const auto sound = describe(static_cast<params::FactoryPreset>(i));
        if (json) {
            all.push_back(sound);
            continue;
        }
        std::string tags;
        for (const auto& tag : sound["tags"]) tags += (tags.empty() ? "" : ",") + tag.get<std::string>();
        std::printf("%zu \"%s\" %s %s %s [%s] F1 %.0f Hz F2 %.0f Hz\n", i, sound["name"].get<std::string>().c_str(),
                    sound["type"].get<std::string>().c_str(), sound["table"].get<std::string>().c_str(),
                    sound["model"].get<std::string>().c_str(), tags.c_str(), sound["f1_hz"].get<double>(),
                    sound["f2_hz"].get<double>());
    }
    if (json) std::cout << all.dump() << '\n';
    return 0;
}

}  // namespace kavri_host
