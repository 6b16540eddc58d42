/*
 * Builds the preset text in a Lines buffer that starts with the header, gains one line per key and
 * is moved out at the end. The order of lines differs from the order in which parse_preset_text
 * reads, which is harmless because the reader looks keys up in a map. Effect keys come from the
 * table shared with the reader; the other keys are spelled out both here and there, so a change to
 * one needs the same change in the other. The two gain functions take no part in building the
 * text: they convert between a linear factor and the dB it carries.
 */
#include "dorvik/src/presets/preset_text_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "dorvik/src/params/enums/enums.h"
#include "dorvik/src/presets/float_text.h"
#include "dorvik/src/presets/preset_text_fx_keys.h"
#include "dorvik/src/presets/preset_text_lines.h"

namespace dorvik::presets {

namespace {

class Lines {
public:
    Lines() {
        text_.append(kPresetTextHeader);
        text_.push_back('\n');
    }

    // Nothing is escaped: a value must not hold a "#" or a line break, which the line layer would
    // take for a comment or a new line.
    void add(std::string_view key, std::string_view value) {
        text_.append(key);
        text_.append(" = ");
        text_.append(value);
        text_.push_back('\n');
    }
    void real(std::string_view key, float value) { add(key, float_text(value)); }
    template <class E>
    void choice(std::string_view key, std::uint8_t index) {
        // Writes the text-format name, one of the two spellings read_enum_key accepts. `index`
        // must be that of a member of E.
        add(key, params::enum_text_name(static_cast<E>(index)));
    }

    // Moves the buffer out, so this has to be the last call on the object.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

void add_fx(Lines& out, const effects::FxSettings& fx) {
    for (const FxKey& k : preset_text_fx_keys()) {
        if (k.kind == FxKeyKind::Float) {
            out.real(k.key, fx.*k.real);
            continue;
        }
        const std::uint8_t v = fx.*k.byte;
        switch (k.kind) {
        // The byte is promoted to int, so 3 becomes "3". It is written as held, while the reader
        // clamps to 1..4: a stored 0 comes back as 1.
        case FxKeyKind::ChorusVoices: out.add(k.key, std::to_string(v)); break;
        case FxKeyKind::RotaryBrake: out.add(k.key, v != 0 ? "true" : "false"); break;
        case FxKeyKind::DistortionShape: out.choice<params::DistortionShape>(k.key, v); break;
        case FxKeyKind::SweepShape: out.choice<params::SweepShape>(k.key, v); break;
        case FxKeyKind::DelayType: out.choice<params::DelayType>(k.key, v); break;
        case FxKeyKind::ReverbType: out.choice<params::ReverbType>(k.key, v); break;
        case FxKeyKind::FilterMode: out.choice<params::FilterMode>(k.key, v); break;
        case FxKeyKind::RotarySpeed: out.choice<params::RotarySpeed>(k.key, v); break;
        case FxKeyKind::Float: break;
        }
    }
}

}  // namespace

// The floor keeps log10 away from zero, where it would give minus infinity. A gain of 1 gives 0 dB
// and 0.5 about -6.02.
float gain_db_from_linear(float gain) { return 20.0f * std::log10(std::max(gain, 0.00001f)); }

float gain_linear_from_db(float db) {
    // Comparisons with NaN are false, so the negated form sends NaN out here too; `db <= -100.0f`
    // would let it through.
    if (!(db > -100.0f)) return 0.0f;
    const double exact = std::pow(10.0, 0.05 * static_cast<double>(db));
    // Converting a double beyond float's range is undefined, so overflow is answered before the
    // cast. It starts near 770.6 dB, where the gain passes about 3.4e38.
    if (!(exact <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::numeric_limits<float>::infinity();
    const auto nearest = static_cast<float>(exact);
    // The writer rounds in float arithmetic, so the floats it writes as `db` may lie a few steps
    // off the nearest one; none may, where dB are finer than gains.
    const bool up = gain_db_from_linear(nearest) < db;
    // dB rise with gain, so a result below `db` means walking up and one above it means walking
    // down. If the nearest float already matches, the loop takes no step and the direction is
    // irrelevant.
    const float toward = up ? std::numeric_limits<float>::infinity() : 0.0f;
    float g = nearest;
    for (int step = 0; step < 16 && gain_db_from_linear(g) != db; ++step) {
        const float next = std::nextafter(g, toward);
        const float written = gain_db_from_linear(next);
        // The next float would overshoot `db`, and going on would only lead further from it.
        if (up ? written > db : written < db) break;
        g = next;
    }
    // Without an exact match the walked value is dropped, so the search never costs accuracy.
    return gain_db_from_linear(g) == db ? g : nearest;
}

std::string preset_text(const PresetRecord& r) {
    Lines out;
    out.choice<params::VoiceModel>("model", r.model);
    out.choice<params::VowelTable>("vowel_table", r.vowel_table);
    out.real("lfo1_rate", r.lfo1_rate);
    out.choice<params::LfoShape>("lfo1_shape", r.lfo1_shape);
    out.choice<params::SyncDivision>("lfo1_sync", r.lfo1_sync);
    out.real("lfo1_delay", r.lfo1_delay);
    out.real("lfo2_rate", r.lfo2_rate);
    out.choice<params::LfoShape>("lfo2_shape", r.lfo2_shape);
    out.choice<params::SyncDivision>("lfo2_sync", r.lfo2_sync);
    out.real("lfo2_delay", r.lfo2_delay);
    out.real("rise", r.rise);
    out.real("grain_decay", r.grain_decay);
    out.real("length", r.length);
    out.real("octave", r.octave);
    out.real("vowel_x", r.vowel_x);
    out.real("vowel_y", r.vowel_y);
    out.real("vib_rate", r.vib_rate);
    out.real("vib_depth", r.vib_depth);
    out.real("jitter", r.jitter);
    out.real("breath", r.breath);
    out.real("glide", r.glide);
    out.real("spread", r.spread);
    out.real("attack", r.amp_env[0]);
    out.real("decay", r.amp_env[1]);
    out.real("sustain", r.amp_env[2]);
    out.real("release", r.amp_env[3]);
    out.real("mod_env_attack", r.mod_env[0]);
    out.real("mod_env_decay", r.mod_env[1]);
    out.real("mod_env_sustain", r.mod_env[2]);
    out.real("mod_env_release", r.mod_env[3]);
    add_fx(out, r.fx);
    out.real("width", r.width);
    out.real("gain_db", r.gain_db);
    for (std::size_t n = 0; n < kFormants; ++n) {
        const std::string prefix = "f" + std::to_string(n + 1);
        out.real(prefix + ".freq", r.formant_freq[n]);
        out.real(prefix + ".db", r.formant_db[n]);
    }
    for (std::size_t n = 0; n < kPresetModSlots; ++n) {
        const std::string prefix = "mod" + std::to_string(n + 1);
        out.choice<params::ModSource>(prefix + ".src", r.mods[n].source);
        out.choice<params::ModDestination>(prefix + ".dst", r.mods[n].destination);
        out.real(prefix + ".amt", r.mods[n].amount);
    }
    return out.take();
}

std::optional<std::string> write_preset_text(const PresetRecord& sound, ClipboardText& clipboard) {
    return clipboard.write_text(preset_text(sound));
}

}  // namespace dorvik::presets
