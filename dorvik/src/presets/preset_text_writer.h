// Writes a whole sound as the clipboard preset text: the header, then every key in one fixed
// order as "key = value" lines, LF after each.
#pragma once

#include <optional>
#include <string>

#include "dorvik/src/presets/clipboard_text.h"
#include "dorvik/src/presets/preset_record.h"

namespace dorvik::presets {

// The Gain parameter's linear factor in dB as the text carries it: 20 log10(max(g, 1e-5)) in
// float, so silence is -100.
[[nodiscard]] float gain_db_from_linear(float gain);

// Back: 10^(0.05 dB) (0 at -100 dB and below, and for NaN), taken among the floats nearest it as
// one that gain_db_from_linear writes as the same dB when there is one, so that a gain read from
// the text is written as the same text again.
[[nodiscard]] float gain_linear_from_db(float db);

// The text of a sound; cannot fail.
[[nodiscard]] std::string preset_text(const PresetRecord& sound);

// Places the text of `sound` on the clipboard; empty on success, else the clipboard's error.
[[nodiscard]] std::optional<std::string> write_preset_text(const PresetRecord& sound, ClipboardText& clipboard);

}  // namespace dorvik::presets
