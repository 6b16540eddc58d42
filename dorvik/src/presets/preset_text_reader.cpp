/*
 * Fills a PresetRecord from the text's key-to-value map, one typed lookup per field.
 * parse_preset_text splits the text into the map, then drives a Reader through the fields in a
 * fixed order; the Reader calls the read_*_key functions, stores good values straight into the
 * record and holds on to the first error. The effects come from the table of preset_text_fx_keys,
 * which the writer walks too. Keys that no read asks for are passed over without an error. The
 * record is handed out only when no read failed, so a half-filled one never reaches the caller.
 */
#include "dorvik/src/presets/preset_text_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "dorvik/src/params/enums/enums.h"
#include "dorvik/src/presets/float_text.h"
#include "dorvik/src/presets/preset_text_fx_keys.h"

namespace dorvik::presets {

namespace {

std::string missing(std::string_view key) { return "missing key: " + std::string(key); }

std::string keyed(std::string_view key, std::string_view what) { return std::string(key) + ": " + std::string(what); }

// Null means the key is absent, which differs from a key with an empty value. The pointer refers
// into the map and lasts only as long as its entry. The map's std::less<> lets the view be looked
// up without building a string.
const std::string* find(const PresetTextMap& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

TextResult<float> parse_float_value(std::string_view key, std::string_view text) {
    auto parsed = parse_float_text(text);
    if (!parsed.has_value()) {
        // parse_float_text is given only the value, so the key is put in front here to tell which
        // line is at fault.
        return TextResult<float>::fail(keyed(key, parsed.error()));
    }
    // A pasted sound must never carry a non-finite value into the parameters, the host or a
    // saved project.
    if (!std::isfinite(parsed.value())) {
        return TextResult<float>::fail(keyed(key, "invalid float literal"));
    }
    return parsed;
}

// Strict decimal: an optional sign, then digits up to the end. "+3" and "003" both give 3, while
// "4.0" fails at the point.
TextResult<std::int32_t> parse_int_value(std::string_view key, std::string_view text) {
    using Result = TextResult<std::int32_t>;
    if (text.empty()) {
        return Result::fail(keyed(key, "cannot parse integer from empty string"));
    }
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    // A lone sign has no digits. Without this check the loop would not run and "-" would be read
    // as 0.
    if (i == text.size()) {
        return Result::fail(keyed(key, "invalid digit found in string"));
    }
    // Left to right: whichever comes first, a stray character or the range overflowing, is the
    // error.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return Result::fail(keyed(key, "invalid digit found in string"));
        }
        // The sign is applied to each digit, so -2147483648 builds up on the negative side and
        // never passes through +2147483648, which the upper check would refuse. As the range is
        // tested after every digit, the value entering this line fits in 32 bits and the product
        // cannot overflow 64, however long the text is. "99999999999x" therefore fails as too
        // large before the "x" is reached.
        value = value * 10 + (negative ? -(c - '0') : (c - '0'));
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return Result::fail(keyed(key, "number too large to fit in target type"));
        }
        if (value < std::numeric_limits<std::int32_t>::min()) {
            return Result::fail(keyed(key, "number too small to fit in target type"));
        }
    }
    return Result::ok(static_cast<std::int32_t>(value));
}

// Collects values in reading order; after the first failure every later read is skipped, so
// the first error in that order is the one reported.
class Reader {
public:
    explicit Reader(const PresetTextMap& map) : map_(map) {}

    // For a required key: absence is an error like any other, and on failure `out` keeps what it
    // held.
    void real(std::string_view key, float& out) {
        // Tested before the call, because read_float_key is an argument of take and would
        // otherwise run first.
        if (!error_) {
            take(read_float_key(map_, key), out);
        }
    }
    void real_or(std::string_view key, float& out, float fallback) {
        // Unqualified `optional` is the private member function below, not std::optional.
        optional(
            key, out, fallback, [&] { return read_float_key(map_, key); }, [](float v) { return v; });
    }
    template <class E>
    void choice(std::string_view key, std::uint8_t& out) {
        if (!error_) {
            take(read_enum_key<E>(map_, key), out);
        }
    }
    template <class E>
    void choice_or(std::string_view key, std::uint8_t& out, std::uint8_t fallback) {
        optional(
            key, out, fallback, [&] { return read_enum_key<E>(map_, key); }, [](std::uint8_t v) { return v; });
    }
    void voices_or(std::string_view key, std::uint8_t& out, std::uint8_t fallback) {
        // A count outside 1..4 is pulled into range instead of refused: 0 gives 1 and 9 gives 4.
        // The clamp has to come before the narrowing cast, as 257 cast to a byte first would turn
        // into 1 instead of 4. The fallback is stored as it is, without the clamp.
        optional(
            key, out, fallback, [&] { return read_int_key(map_, key); },
            [](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 1, 4)); });
    }
    void switch_or(std::string_view key, std::uint8_t& out, std::uint8_t fallback) {
        optional(
            key, out, fallback, [&] { return read_bool_key(map_, key); },
            [](bool v) { return static_cast<std::uint8_t>(v ? 1 : 0); });
    }

    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

private:
    // A key that may be missing: then `out` takes the fallback. `read` runs only when the key is
    // there and no earlier read failed.
    template <typename Out, typename Read, typename Convert>
    void optional(std::string_view key, Out& out, Out fallback, Read&& read, Convert convert) {
        if (error_) {
            return;
        }
        // This lookup is what tells an absent key from a malformed value; the result of `read`
        // reports both as plain failures.
        if (!find(map_, key)) {
            out = fallback;
            return;
        }
        const auto r = std::forward<Read>(read)();
        if (r.has_value()) {
            out = convert(r.value());
        } else {
            // A key that is present with a bad value is an error; the fallback stands in only for
            // an absent key.
            error_ = r.error();
        }
    }

    template <typename T, typename Out>
    void take(const TextResult<T>& r, Out& out) {
        if (r.has_value()) {
            out = r.value();
        } else {
            error_ = r.error();
        }
    }

    // A reference, so the map must outlive the Reader and stay unchanged while it reads.
    const PresetTextMap& map_;
    // Empty until a read fails and not overwritten afterwards, since each public read checks it
    // first. Once set, the fields of later reads have not been filled, not even with their
    // fallbacks.
    std::optional<std::string> error_;
};

// Each table entry gives a key, its kind and a pointer to the FxSettings member it fills: `real`
// for floats, `byte` for the other kinds. The same pointer applied to the default settings yields
// the fallback.
void read_fx(Reader& in, effects::FxSettings& fx) {
    const effects::FxSettings& defaults = effects::default_fx_settings;
    for (const FxKey& k : preset_text_fx_keys()) {
        if (k.kind == FxKeyKind::Float) {
            if (k.required) {
                in.real(k.key, fx.*k.real);
            } else {
                in.real_or(k.key, fx.*k.real, defaults.*k.real);
            }
            continue;
        }
        // Only non-float kinds get here. `required` is not consulted for them, so a missing byte
        // key takes its default.
        std::uint8_t& out = fx.*k.byte;
        const std::uint8_t fallback = defaults.*k.byte;
        // The kind selects the enumeration whose names the value is matched against. With no
        // default label, a compiler can point out a kind that is added to FxKeyKind but not
        // handled here.
        switch (k.kind) {
        case FxKeyKind::ChorusVoices: in.voices_or(k.key, out, fallback); break;
        case FxKeyKind::RotaryBrake: in.switch_or(k.key, out, fallback); break;
        case FxKeyKind::DistortionShape: in.choice_or<params::DistortionShape>(k.key, out, fallback); break;
        case FxKeyKind::SweepShape: in.choice_or<params::SweepShape>(k.key, out, fallback); break;
        case FxKeyKind::DelayType: in.choice_or<params::DelayType>(k.key, out, fallback); break;
        case FxKeyKind::ReverbType: in.choice_or<params::ReverbType>(k.key, out, fallback); break;
        case FxKeyKind::FilterMode: in.choice_or<params::FilterMode>(k.key, out, fallback); break;
        case FxKeyKind::RotarySpeed: in.choice_or<params::RotarySpeed>(k.key, out, fallback); break;
        case FxKeyKind::Float: break;
        }
    }
}

}  // namespace

TextResult<float> read_float_key(const PresetTextMap& map, std::string_view key) {
    const std::string* value = find(map, key);
    if (!value) {
        return TextResult<float>::fail(missing(key));
    }
    return parse_float_value(key, *value);
}

TextResult<std::int32_t> read_int_key(const PresetTextMap& map, std::string_view key) {
    const std::string* value = find(map, key);
    if (!value) {
        return TextResult<std::int32_t>::fail(missing(key));
    }
    return parse_int_value(key, *value);
}

TextResult<bool> read_bool_key(const PresetTextMap& map, std::string_view key) {
    const std::string* value = find(map, key);
    if (!value) {
        return TextResult<bool>::fail(missing(key));
    }
    // The match is exact and case-sensitive, so "True", "1" and "on" all fail.
    if (*value == "true") {
        return TextResult<bool>::ok(true);
    }
    if (*value == "false") {
        return TextResult<bool>::ok(false);
    }
    return TextResult<bool>::fail(std::string(key) + ": expected true/false, got " + *value);
}

// The index is a position in the name arrays, and the writer turns it back into a name with
// static_cast<E>. Positions and enumerator values therefore have to agree, or a sound would change
// on its way through the text.
template <class E>
TextResult<std::uint8_t> read_enum_key(const PresetTextMap& map, std::string_view key) {
    using Result = TextResult<std::uint8_t>;
    const std::string* value = find(map, key);
    if (!value) {
        return Result::fail(missing(key));
    }
    // A view, so the aliases below can point it at a literal while `*value` keeps the pasted
    // spelling for the error message.
    std::string_view name = *value;
    if constexpr (std::is_same_v<E, params::ModDestination>) {
        // An older spelling of the free destination.
        if (name == "F1Freq") {
            return Result::ok(static_cast<std::uint8_t>(params::ModDestination::None));
        }
    }
    // Aliases apply to every enumerated key, though only LFO shapes have such names.
    if (name == "RSaw") {
        name = "ReverseSaw";
    } else if (name == "SampleHold") {
        name = "SampleAndHold";
    }
    const auto displays = params::enum_display_names<E>();
    const auto& texts = params::EnumTraits<E>::texts;
    for (std::size_t i = 0; i < params::enum_count<E>; ++i) {
        // Either spelling is accepted, with exact case. Should two members share a name, the lower
        // index wins.
        if (displays[i] == name || texts[i] == name) {
            return Result::ok(static_cast<std::uint8_t>(i));
        }
    }
    return Result::fail("unknown " + std::string(key) + ": " + *value);
}

// The template's body is in this .cpp, so code elsewhere can link only to what is instantiated
// here. A further enumeration read from another file needs its own line.
template TextResult<std::uint8_t> read_enum_key<params::VoiceModel>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::VowelTable>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::LfoShape>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::SyncDivision>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::ModSource>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::ModDestination>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::DistortionShape>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::SweepShape>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::DelayType>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::ReverbType>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::FilterMode>(const PresetTextMap&, std::string_view);
template TextResult<std::uint8_t> read_enum_key<params::RotarySpeed>(const PresetTextMap&, std::string_view);

TextResult<PresetRecord> parse_preset_text(std::string_view text) {
    using Result = TextResult<PresetRecord>;
    // Gives an empty clipboard its own message. Text of spaces alone gets past this and fails on
    // the header instead.
    if (text.empty()) {
        return Result::fail("the clipboard is empty");
    }
    auto lines = parse_preset_lines(text, kPresetTextHeader);
    if (!lines.has_value()) {
        return Result::fail(lines.error());
    }
    const PresetTextMap& map = lines.value();
    Reader in(map);
    PresetRecord r;

    // The order of these calls matters only for which error is reported, not for the order of
    // lines in the text. If "attack" and "model" are both missing, "attack" is named, although the
    // writer puts "model" first.
    in.real("attack", r.amp_env[0]);
    in.real("decay", r.amp_env[1]);
    in.real("sustain", r.amp_env[2]);
    in.real("release", r.amp_env[3]);
    in.real("mod_env_attack", r.mod_env[0]);
    in.real("mod_env_decay", r.mod_env[1]);
    in.real("mod_env_sustain", r.mod_env[2]);
    in.real("mod_env_release", r.mod_env[3]);

    in.real("lfo1_rate", r.lfo1_rate);
    in.choice<params::LfoShape>("lfo1_shape", r.lfo1_shape);
    // Sync and delay may be left out: the sync then becomes member 0 and the delay 0, while rate
    // and shape stay required.
    in.choice_or<params::SyncDivision>("lfo1_sync", r.lfo1_sync, 0);
    in.real_or("lfo1_delay", r.lfo1_delay, 0.0f);
    in.real("lfo2_rate", r.lfo2_rate);
    in.choice<params::LfoShape>("lfo2_shape", r.lfo2_shape);
    in.choice_or<params::SyncDivision>("lfo2_sync", r.lfo2_sync, 0);
    in.real_or("lfo2_delay", r.lfo2_delay, 0.0f);

    for (std::size_t n = 0; n < kPresetModSlots; ++n) {
        // Keys count from 1 and the array from 0, so "mod1.src" fills mods[0].
        const std::string prefix = "mod" + std::to_string(n + 1);
        // The joined key is a temporary that lives until the call returns. Passing it as a view is
        // enough, because the error messages copy it.
        in.choice<params::ModSource>(prefix + ".src", r.mods[n].source);
        in.choice<params::ModDestination>(prefix + ".dst", r.mods[n].destination);
        in.real(prefix + ".amt", r.mods[n].amount);
    }

    in.choice<params::VoiceModel>("model", r.model);
    in.real("rise", r.rise);
    in.real("grain_decay", r.grain_decay);
    in.real("length", r.length);
    in.real("octave", r.octave);
    in.real("vowel_x", r.vowel_x);
    in.real("vowel_y", r.vowel_y);
    in.choice<params::VowelTable>("vowel_table", r.vowel_table);
    for (std::size_t n = 0; n < kFormants; ++n) {
        in.real("f" + std::to_string(n + 1) + ".freq", r.formant_freq[n]);
    }
    // A second loop, so every frequency is read before the first level: with "f1.db" and "f2.freq"
    // both missing, the error names "f2.freq".
    for (std::size_t n = 0; n < kFormants; ++n) {
        in.real("f" + std::to_string(n + 1) + ".db", r.formant_db[n]);
    }
    in.real("vib_rate", r.vib_rate);
    in.real("vib_depth", r.vib_depth);
    in.real("jitter", r.jitter);
    in.real("breath", r.breath);
    in.real("glide", r.glide);
    in.real("spread", r.spread);
    read_fx(in, r.fx);
    in.real("width", r.width);
    // Stays in dB in the record; no conversion to a linear factor happens while reading.
    in.real("gain_db", r.gain_db);

    if (in.error()) {
        return Result::fail(*in.error());
    }
    return Result::ok(r);
}

TextResult<PresetRecord> read_preset_text(ClipboardText& clipboard) {
    auto text = clipboard.read_text();
    if (!text.has_value()) {
        return TextResult<PresetRecord>::fail(text.error());
    }
    return parse_preset_text(text.value());
}

}  // namespace dorvik::presets
