/*
 * Runs the preset browser as a small state machine: preset_browser_update applies one message to
 * the caller's state and returns a preset to load, a text input to focus, or neither. The filtered
 * list is not stored; Step and Keep rebuild it through filtered_presets, which applies search text
 * and tags first and the type filter second. `previous` is recorded when the browser opens and
 * used up by GoBack.
 */
#include "dorvik/src/presets/preset_browser.h"

#include <algorithm>

#include "dorvik/src/presets/preset_search.h"
#include "dorvik/src/presets/preset_type.h"

namespace dorvik::presets {

namespace {

using params::FactoryPreset;
namespace msg = browser_message;

std::uint8_t byte(FactoryPreset p) { return static_cast<std::uint8_t>(p); }

// The neighbour of `current` in the filtered list, or in the whole list when nothing passes the
// filters; the first entry when `current` is not in the list.
std::uint8_t step(const PresetBrowserState& state, std::uint8_t current, bool down) {
    auto list = filtered_presets(state);
    // Filters that match nothing would otherwise leave stepping with nowhere to go.
    if (list.empty()) {
        list = state.presets;
    }
    if (list.empty()) {
        return kNoPreset;
    }
    const auto it = std::find_if(list.begin(), list.end(), [&](FactoryPreset p) { return byte(p) == current; });
    if (it == list.end()) {
        return byte(list.front());
    }
    const auto i = static_cast<std::size_t>(it - list.begin());
    const auto n = list.size();
    // Both directions wrap around. Adding n before subtracting keeps the unsigned index from
    // dropping below zero: with n = 5, up from 0 gives (0 + 5 - 1) % 5 = 4, and down from 4 gives
    // 5 % 5 = 0.
    return byte(list[down ? (i + 1) % n : (i + n - 1) % n]);
}

}  // namespace

// Supplies the default list of a new PresetBrowserState. It casts each index below
// factory_preset_count, so the enum has to number its presets from 0 without gaps.
std::vector<FactoryPreset> all_presets_by_type() {
    std::vector<FactoryPreset> all;
    all.reserve(params::factory_preset_count);
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        all.push_back(static_cast<FactoryPreset>(i));
    }
    return presets_by_type(all);
}

BrowserUpdate preset_browser_update(PresetBrowserState& state, const PresetBrowserMessage& message,
                                    std::uint8_t current) {
    BrowserUpdate update;
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, msg::Toggle>) {
                if (state.open) {
                    state.open = false;
                } else {
                    state.open = true;
                    // Recorded only on opening. Closing through Toggle or Keep leaves the value
                    // alone, and the next opening overwrites it.
                    state.previous = m.current;
                    update.task = FocusTextInput{kPresetBrowserSearchId};
                }
            } else if constexpr (std::is_same_v<M, msg::GoBack>) {
                // Copied first because the reset below would lose the preset to return to.
                const std::uint8_t previous = state.previous;
                state.open = false;
                state.previous = kNoPreset;
                // Skips a reload when the original sound is already the current one.
                if (previous != current) {
                    update.load = previous;
                }
            } else if constexpr (std::is_same_v<M, msg::Search>) {
                state.search = m.text;
            } else if constexpr (std::is_same_v<M, msg::Keep>) {
                if (state.open) {
                    state.open = false;
                    const auto list = filtered_presets(state);
                    const bool has_current =
                        std::any_of(list.begin(), list.end(), [&](FactoryPreset p) { return byte(p) == current; });
                    // A current preset that passes the filters stays as it is; otherwise the first
                    // match is loaded. With no match at all, nothing is loaded.
                    if (!list.empty() && !has_current) {
                        update.load = byte(list.front());
                    }
                }
            } else if constexpr (std::is_same_v<M, msg::Select>) {
                // A byte from outside: only a real preset is loaded.
                if (m.preset < params::factory_preset_count) {
                    update.load = m.preset;
                }
            } else if constexpr (std::is_same_v<M, msg::Step>) {
                update.load = step(state, current, m.down);
            } else if constexpr (std::is_same_v<M, msg::SetType>) {
                state.type_filter = m.type;
            } else if constexpr (std::is_same_v<M, msg::ToggleCharacter>) {
                // The mask is 16 bits wide, so higher bit numbers are ignored. XOR makes each
                // message a flip: bit 2 turns mask 0 into 4, and a repeat turns it back to 0.
                if (m.bit < 16) {
                    state.character_mask = static_cast<PresetTags>(state.character_mask ^ (1u << m.bit));
                }
            } else if constexpr (std::is_same_v<M, msg::Clear>) {
                // Resets the filters only; `open`, `previous` and the preset list are kept.
                state.search.clear();
                state.character_mask = 0;
                state.type_filter = kAnyType;
            }
        },
        message);
    // A previous preset of 255 or beyond the bank is never loaded.
    if (update.load >= params::factory_preset_count) {
        update.load = kNoPreset;
    }
    return update;
}

std::vector<FactoryPreset> filtered_presets(const PresetBrowserState& state) {
    std::vector<FactoryPreset> out = search_matching_presets(state.presets, state);
    // kAnyType is a marker rather than a type index, so it must skip the comparison below.
    if (state.type_filter != kAnyType) {
        std::erase_if(out, [&state](FactoryPreset p) {
            return static_cast<std::uint8_t>(preset_type_of(p)) != state.type_filter;
        });
    }
    return out;
}

std::vector<FactoryPreset> search_matching_presets(std::span<const FactoryPreset> presets,
                                                   const PresetBrowserState& state) {
    std::vector<FactoryPreset> out;
    for (const auto p : presets) {
        if (preset_matches_search(state.search, state.character_mask, p)) {
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace dorvik::presets
