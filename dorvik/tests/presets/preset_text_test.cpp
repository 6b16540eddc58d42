/*
 * Checks the text form of a preset in both directions: preset_text writes a record as a header and
 * one line per key, and parse_preset_text turns such text back into a record or an error message.
 * Many tests start from the Init sound, swap one line through with_line, and look at the parsed
 * field or, through error_of, at the exact message. FakeClipboard stands in for the system
 * clipboard in the copy and paste calls. Round trips compare whole records, so a value changed by
 * the text makes them fail. The last test feeds random bytes and checks the ranges of whatever
 * record comes out.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_text_fx_keys.h"
#include "dorvik/src/presets/preset_text_reader.h"
#include "dorvik/src/presets/preset_text_writer.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;

// The Init sound as loaded (with its default routes), as Copy writes it.
constexpr const char* kInitText =
    "kavri-preset v1\n"
    "model = Fof\n"
    "vowel_table = Tenor\n"
    "lfo1_rate = 0.3\n"
    "lfo1_shape = Sine\n"
    "lfo1_sync = Off\n"
    "lfo1_delay = 0\n"
    "lfo2_rate = 2\n"
    "lfo2_shape = Triangle\n"
    "lfo2_sync = Off\n"
    "lfo2_delay = 0\n"
    "rise = 3\n"
    "grain_decay = 1\n"
    "length = 20\n"
    "octave = 0\n"
    "vowel_x = 0.71\n"
    "vowel_y = 0.67\n"
    "vib_rate = 5.5\n"
    "vib_depth = 15\n"
    "jitter = 0.05\n"
    "breath = 0.05\n"
    "glide = 0\n"
    "spread = 0.3\n"
    "attack = 0.08\n"
    "decay = 0.3\n"
    "sustain = 0.8\n"
    "release = 0.6\n"
    "mod_env_attack = 0.005\n"
    "mod_env_decay = 0.4\n"
    "mod_env_sustain = 0\n"
    "mod_env_release = 0.4\n"
    "dist_drive = 1\n"
    "dist_tone = 0.5\n"
    "dist_mix = 0\n"
    "dist_shape = Soft\n"
    "dist_bias = 0\n"
    "dist_low_cut = 20\n"
    "dist_presence = 0\n"
    "dist_xover = 150\n"
    "dist_keep = 0\n"
    "chorus_rate = 0.6\n"
    "chorus_depth = 4\n"
    "chorus_delay = 12\n"
    "chorus_mix = 0\n"
    "chorus_voices = 2\n"
    "chorus_spread = 1\n"
    "chorus_shape = Sine\n"
    "chorus_phase = 90\n"
    "chorus_tone = 20000\n"
    "chorus_drift = 0\n"
    "delay_time = 0.3\n"
    "delay_feedback = 0.35\n"
    "delay_mix = 0\n"
    "delay_type = Digital\n"
    "delay_low_cut = 20\n"
    "delay_high_cut = 20000\n"
    "reverb_size = 0.6\n"
    "reverb_damp = 0.5\n"
    "reverb_width = 0.8\n"
    "reverb_mix = 0\n"
    "reverb_type = Room\n"
    "flanger_rate = 0.25\n"
    "flanger_depth = 2\n"
    "flanger_delay = 3\n"
    "flanger_feedback = 0.5\n"
    "flanger_mix = 0\n"
    "flanger_shape = Sine\n"
    "flanger_phase = 180\n"
    "flanger_damp = 20000\n"
    "fxfilter_mode = Lowpass\n"
    "fxfilter_cutoff = 2000\n"
    "fxfilter_res = 0.2\n"
    "fxfilter_mix = 0\n"
    "eq_low_cut = 20\n"
    "eq_low_freq = 120\n"
    "eq_low_gain = 0\n"
    "eq_mid_freq = 1000\n"
    "eq_mid_gain = 0\n"
    "eq_mid_q = 1\n"
    "eq_high_freq = 6000\n"
    "eq_high_gain = 0\n"
    "eq_high_cut = 20000\n"
    "eq_mix = 0\n"
    "rotary_speed = Slow\n"
    "rotary_brake = false\n"
    "rotary_distance = 0.6\n"
    "rotary_spread = 120\n"
    "rotary_balance = 0\n"
    "rotary_mix = 0\n"
    "width = 1\n"
    "gain_db = 0\n"
    "f1.freq = 0\n"
    "f1.db = 0\n"
    "f2.freq = 0\n"
    "f2.db = 0\n"
    "f3.freq = 0\n"
    "f3.db = 0\n"
    "f4.freq = 0\n"
    "f4.db = 0\n"
    "f5.freq = 0\n"
    "f5.db = 0\n"
    "mod1.src = Env1\n"
    "mod1.dst = Amp\n"
    "mod1.amt = 1\n"
    "mod2.src = ModWheel\n"
    "mod2.dst = VibratoDepth\n"
    "mod2.amt = 0.5\n"
    "mod3.src = Aftertouch\n"
    "mod3.dst = VowelY\n"
    "mod3.amt = 0.3\n"
    "mod4.src = Velocity\n"
    "mod4.dst = FormantShift\n"
    "mod4.amt = 0.1\n"
    "mod5.src = Velocity\n"
    "mod5.dst = Bandwidth\n"
    "mod5.amt = 0.2\n"
    "mod6.src = Breath\n"
    "mod6.dst = Breath\n"
    "mod6.amt = 0.5\n"
    "mod7.src = Lfo2\n"
    "mod7.dst = None\n"
    "mod7.amt = 0\n"
    "mod8.src = Velocity\n"
    "mod8.dst = None\n"
    "mod8.amt = 0\n";

// In-memory clipboard that can be told to refuse writes. It keeps three states apart: no text at
// all, an empty text, and a text with content.
class FakeClipboard : public ClipboardText {
public:
    // An empty optional means success; a value is the error message.
    std::optional<std::string> write_text(std::string_view text) override {
        // Refuses before content is touched, so a failed write leaves the old text in place.
        if (fail_write) {
            return "clipboard write failed: no owner";
        }
        // Copies the view, since the caller's text may be gone by the time it is read back.
        content = std::string(text);
        return std::nullopt;
    }
    TextResult<std::string> read_text() override {
        // Without a value the read itself fails. An empty string is returned as a success, which
        // leaves the message about an empty clipboard to read_preset_text.
        if (!content) {
            return TextResult<std::string>::fail("clipboard read failed: no text");
        }
        return TextResult<std::string>::ok(*content);
    }

    // Starts without a value, as if nothing had been copied yet. A test can also set it directly
    // to offer a text of its own.
    std::optional<std::string> content;
    bool fail_write = false;
};

// Takes the record with its default routes filled in, because the expected text lists them, for
// instance ModWheel to VibratoDepth in mod2.
PresetRecord init_loaded() { return factory_preset_with_default_mods(FactoryPreset::Init); }

std::string init_text() { return preset_text(init_loaded()); }

// The Init text with the line of `key` replaced (or removed when `line` is empty).
std::string with_line(std::string_view key, std::string_view line) {
    std::string text = init_text();
    // The line feed in front ties the match to the start of a line, so attack isn't found inside
    // mod_env_attack. The first key has one too, from the end of the header.
    const std::string head = "\n" + std::string(key) + " = ";
    const auto at = text.find(head);
    EXPECT_NE(at, std::string::npos) << key;
    // Searches from one past at, since at is itself a line feed and would be found again.
    const auto end = text.find('\n', at + 1);
    // The range runs from the first letter of the key through the line's own line feed: with at =
    // 10 and end = 25 it is 15 characters, 11 to 25. An empty line takes the whole line away and
    // leaves no blank one. The new line may hold a line feed inside, which puts two lines in place
    // of one.
    text.replace(at + 1, end - at, line.empty() ? std::string() : std::string(line) + "\n");
    return text;
}

// Gives the error message, or a marker that matches none of the expected messages, so a text
// accepted against expectation fails the comparison and no error is asked of a good result.
std::string error_of(std::string_view text) {
    const auto r = parse_preset_text(text);
    return r.has_value() ? std::string("<record>") : r.error();
}

TEST(PresetText, InitGolden) {
    const std::string text = init_text();
    // Compared to the byte, so the order of the keys and the short form of the numbers, 0.3 rather
    // than 0.300000, are part of the format.
    EXPECT_EQ(text, kInitText);
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 125u);
}

TEST(PresetText, GainOfZeroIsMinus100Db) {
    // The logarithm of 0 has no finite value, so the scale ends at -100 dB. A gain of 0.00001 sits
    // right on that floor: 20 * log10(0.00001) = -100.
    EXPECT_EQ(gain_db_from_linear(0.0f), -100.0f);
    EXPECT_EQ(gain_db_from_linear(0.00001f), -100.0f);
    EXPECT_EQ(gain_db_from_linear(1.0f), 0.0f);
    PresetRecord r = init_loaded();
    r.gain_db = gain_db_from_linear(0.0f);
    // The line feeds on both sides make the match a whole line, so -100.5 would not pass for it.
    EXPECT_NE(preset_text(r).find("\ngain_db = -100\n"), std::string::npos);
}

// A gain read from the text is one that the writer writes as the same text: over gains across
// the parameter's range (every 509th float) and every factory sound's dB. The nearest float
// to 10^(dB/20) alone is written back otherwise for one gain in nine.
TEST(PresetText, AGainReadFromTheTextIsWrittenAsTheSameText) {
    // The top of the range as a linear gain, about 3.98.
    const float top = gain_linear_from_db(12.0f);
    int checked = 0;
    // Neighbouring positive floats have neighbouring bit patterns, so adding 509 to the bits moves
    // 509 floats up. The step grows with the gain, and each full doubling gets about 16,480
    // samples; the nearly twelve doublings from 0.001 to the top give about 197,000.
    for (float g = 0.001f; g <= top; g = std::bit_cast<float>(std::bit_cast<std::uint32_t>(g) + 509u)) {
        const float db = gain_db_from_linear(g);
        // Compared in dB, as that is what the text holds; the linear gain itself may move to a
        // neighbour. ASSERT ends the test at the first miss instead of printing thousands.
        ASSERT_EQ(gain_db_from_linear(gain_linear_from_db(db)), db) << g;
        ++checked;
    }
    // Makes sure that the loop ran: a top that came out too small would otherwise pass with hardly
    // a check done.
    EXPECT_GT(checked, 150000);
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        // Goes through the linear gain once first, because a dB value in the bank need not be one
        // that gain_db_from_linear can give. From there on the trip has to be exact.
        const float db =
            gain_db_from_linear(gain_linear_from_db(factory_preset_record(static_cast<FactoryPreset>(i)).gain_db));
        EXPECT_EQ(gain_db_from_linear(gain_linear_from_db(db)), db) << i;
    }
    // -100 dB and below, and NaN, are silence; past the float range, the largest gain there is.
    for (const float db : {-100.0f, -150.0f, NAN}) EXPECT_EQ(gain_linear_from_db(db), 0.0f) << db;
    EXPECT_EQ(gain_linear_from_db(0.0f), 1.0f);
    EXPECT_NEAR(gain_linear_from_db(-6.0f), 0.50118723f, 1e-7f);
    EXPECT_EQ(gain_linear_from_db(1e6f), INFINITY);
}

TEST(PresetText, EveryFactorySoundSurvivesWriteAndRead) {
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        const auto sound = factory_preset_with_default_mods(static_cast<FactoryPreset>(i));
        const auto back = parse_preset_text(preset_text(sound));
        // The message after << is built only when the check fails, so error() isn't called on a
        // good result.
        ASSERT_TRUE(back.has_value()) << i << ": " << back.error();
        EXPECT_EQ(back.value(), sound) << i;
    }
}

TEST(PresetText, EditedSoundSurvivesWithEveryEnumeration) {
    PresetRecord r = init_loaded();
    r.model = 1;
    r.vowel_table = 3;
    r.lfo1_shape = 5;
    r.lfo2_shape = 3;
    // The sync keys are optional, so a lost one would come back as Off without an error; 12 and 7
    // make such a loss visible.
    r.lfo1_sync = 12;
    r.lfo2_sync = 7;
    r.lfo1_delay = 1.25f;
    // The highest destination and source: parsed values have to stay below 38 and 13.
    r.mods[7] = {-0.333f, 37, 12};
    r.fx.rotary_speed = 2;
    r.fx.rotary_brake = 1;
    r.fx.chorus_voices = 4;
    r.fx.fxfilter_mode = 3;
    r.fx.delay_type = 1;
    r.fx.dist_shape = 2;
    r.fx.reverb_type = 2;
    r.fx.chorus_shape = 1;
    r.fx.flanger_shape = 1;
    // Seven significant digits check that the writer keeps enough of a float for the reader to get
    // the same one back.
    r.fx.eq_high_gain = -7.123456f;
    // -0.0 and 0.0 compare equal, so the record comparison can't see the sign. The signbit check
    // below shows that the minus doesn't survive the trip.
    r.gain_db = -0.0f;
    const auto back = parse_preset_text(preset_text(r));
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back.value(), r);
    EXPECT_FALSE(std::signbit(back.value().gain_db));
}

TEST(PresetText, ClipboardRoads) {
    FakeClipboard clip;
    // Nothing has been copied yet, and the clipboard's own message comes through unchanged.
    EXPECT_EQ(read_preset_text(clip).error(), "clipboard read failed: no text");
    EXPECT_EQ(write_preset_text(init_loaded(), clip), std::nullopt);
    EXPECT_EQ(clip.content, std::string(kInitText));
    const auto back = read_preset_text(clip);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back.value(), init_loaded());
    clip.fail_write = true;
    EXPECT_EQ(write_preset_text(init_loaded(), clip), "clipboard write failed: no owner");
    // Sets a text of no characters, which is a successful read and gets a message different from
    // the one for no text.
    clip.content = "";
    EXPECT_EQ(read_preset_text(clip).error(), "the clipboard is empty");
}

TEST(PresetText, LenientLayout) {
    // CRLF, spacing, tabs, blank and comment lines, reversed order, trailing comments.
    std::vector<std::string> lines;
    const std::string text = init_text();
    // Starts after the header, which has to stay in front while the key lines may come in a
    // different order.
    std::size_t start = text.find('\n') + 1;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Blanks and a CR around the header are accepted. A comment behind it or a line in front of it
    // is not, as the malformed cases show.
    std::string messy = "  kavri-preset v1\t\r\n\r\n# a comment\r\n";
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The separator has three characters, hence eq + 3 below. For "attack = 0.08" the new line
        // has a tab and a space before the key, a tab before the equals sign, two spaces after it,
        // and a note behind 0.08.
        const auto eq = it->find(" = ");
        messy += "\t " + it->substr(0, eq) + "\t=  " + it->substr(eq + 3) + "   # note\r\n";
        messy += "\xC2\xA0\r\n";  // a no-break space alone is blank
    }
    messy += "unknown_key = whatever";  // no LF at the end; ignored
    const auto back = parse_preset_text(messy);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back.value(), init_loaded());
}

TEST(PresetText, KeyLookupRules) {
    auto r = parse_preset_text(with_line("attack", "attack = 0.1 # soft"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r.value().amp_env[0], 0.1f);
    // The later of two lines wins, even over one that would not parse.
    r = parse_preset_text(with_line("attack", "attack = oops\nattack = 0.25"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r.value().amp_env[0], 0.25f);
    // The reverse order: a good value further up doesn't rescue a bad last one.
    EXPECT_EQ(error_of(with_line("attack", "attack = 0.25\nattack = oops")), "attack: invalid float literal");
    // Split at the first "=": the value keeps the second and is then no number.
    EXPECT_EQ(error_of(with_line("attack", "attack = 1 = 2")), "attack: invalid float literal");
    // A line starting with "=" goes under the empty key and is ignored.
    r = parse_preset_text(init_text() + "= 5\n");
    EXPECT_TRUE(r.has_value());
    r = parse_preset_text(with_line("attack", "attack = 1e-3"));
    EXPECT_EQ(r.value().amp_env[0], 0.001f);
    // Keys are case-sensitive.
    EXPECT_EQ(error_of(with_line("attack", "Attack = 0.1")), "missing key: attack");
}

TEST(PresetText, EnumerationNames) {
    // A line to put in, the key whose line it replaces, and the byte expected in the record.
    // Several spellings can lead to one value: RSaw, Rsaw and ReverseSaw all give 3. They have to
    // match in case, as rsaw is refused in the malformed cases.
    const struct {
        const char* line;
        const char* key;
        std::uint8_t expected;
    } accepted[] = {
        {"lfo1_shape = RSaw", "lfo1_shape", 3},       {"lfo1_shape = Rsaw", "lfo1_shape", 3},
        {"lfo1_shape = ReverseSaw", "lfo1_shape", 3}, {"lfo1_shape = SampleHold", "lfo1_shape", 5},
        {"lfo1_shape = S&H", "lfo1_shape", 5},        {"lfo1_shape = Tri", "lfo1_shape", 1},
        {"lfo1_sync = 1/8T", "lfo1_sync", 9},         {"lfo1_sync = Hz", "lfo1_sync", 0},
        {"mod1.src = Env 1", "mod1.src", 0},          {"mod1.src = Env1", "mod1.src", 0},
        {"mod1.src = Pedal latch", "mod1.src", 12},   {"mod1.dst = F1Freq", "mod1.dst", 0},
        {"delay_type = Ping-Pong", "delay_type", 1},  {"delay_type = PingPong", "delay_type", 1},
        {"delay_type = BBD", "delay_type", 3},
    };
    for (const auto& c : accepted) {
        const auto r = parse_preset_text(with_line(c.key, c.line));
        ASSERT_TRUE(r.has_value()) << c.line << ": " << r.error();
        const PresetRecord& rec = r.value();
        const std::string key = c.key;
        // Picks the field by key. A key not named here falls through to delay_type, so a new key
        // in the table needs a branch of its own.
        const std::uint8_t got = key == "lfo1_shape"  ? rec.lfo1_shape
                                 : key == "lfo1_sync" ? rec.lfo1_sync
                                 : key == "mod1.src"  ? rec.mods[0].source
                                 : key == "mod1.dst"  ? rec.mods[0].destination
                                                      : rec.fx.delay_type;
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

TEST(PresetText, ChorusVoices) {
    const struct {
        const char* value;
        int voices;
    } cases[] = {{"9", 4}, {"0", 1}, {"-3", 1}, {"+2", 2}, {"3", 3}, {"2147483647", 4}, {"-2147483648", 1}};
    // Whole numbers outside 1 to 4 are pulled to the nearer end, so 9 gives 4 and -3 gives 1. The
    // two longest cases are the limits of a 32-bit integer; one step beyond them is an error
    // instead, as the malformed cases show.
    for (const auto& c : cases) {
        const auto r = parse_preset_text(with_line("chorus_voices", std::string("chorus_voices = ") + c.value));
        ASSERT_TRUE(r.has_value()) << c.value;
        EXPECT_EQ(r.value().fx.chorus_voices, c.voices) << c.value;
    }
    const auto absent = parse_preset_text(with_line("chorus_voices", ""));
    ASSERT_TRUE(absent.has_value());
    // A missing key gives the default of 2, not the lower limit of 1.
    EXPECT_EQ(absent.value().fx.chorus_voices, 2);
}

TEST(PresetText, OptionalEffectKeysDefault) {
    // Moves some optional keys away from their defaults, so that one left in the text by mistake
    // would make the final comparison with Init fail.
    PresetRecord r = init_loaded();
    r.fx.flanger_mix = 0.7f;
    r.fx.eq_mid_q = 3.0f;
    r.fx.rotary_speed = 2;
    r.fx.dist_bias = 0.4f;
    r.lfo1_sync = 4;
    r.lfo2_delay = 2.0f;
    std::string text = "kavri-preset v1\n";
    const std::string full = preset_text(r);
    const char* optional_keys[] = {
        "lfo1_sync",      "lfo1_delay",    "lfo2_sync",       "lfo2_delay",    "dist_shape",     "dist_bias",
        "dist_low_cut",   "dist_presence", "dist_xover",      "dist_keep",     "chorus_voices",  "chorus_spread",
        "chorus_shape",   "chorus_phase",  "chorus_tone",     "chorus_drift",  "delay_type",     "delay_low_cut",
        "delay_high_cut", "reverb_type",   "flanger_rate",    "flanger_depth", "flanger_delay",  "flanger_feedback",
        "flanger_mix",    "flanger_shape", "flanger_phase",   "flanger_damp",  "fxfilter_mode",  "fxfilter_cutoff",
        "fxfilter_res",   "fxfilter_mix",  "eq_low_cut",      "eq_low_freq",   "eq_low_gain",    "eq_mid_freq",
        "eq_mid_gain",    "eq_mid_q",      "eq_high_freq",    "eq_high_gain",  "eq_high_cut",    "eq_mix",
        "rotary_speed",   "rotary_brake",  "rotary_distance", "rotary_spread", "rotary_balance", "rotary_mix"};
    // Guards the list itself: of the 124 keys, 48 may be absent and 76 are left in the text.
    ASSERT_EQ(std::size(optional_keys), 48u);
    std::size_t start = full.find('\n') + 1;
    while (start < full.size()) {
        const auto end = full.find('\n', start);
        const std::string line = full.substr(start, end - start);
        // The writer puts a space between the key and the equals sign, so the key ends at the
        // first space.
        const std::string key = line.substr(0, line.find(' '));
        bool optional = false;
        for (const char* k : optional_keys) {
            optional = optional || key == k;
        }
        if (!optional) {
            text += line + "\n";
        }
        start = end + 1;
    }
    const auto back = parse_preset_text(text);
    ASSERT_TRUE(back.has_value()) << back.error();
    // The defaults of the optional keys are the values of Init; the edits made in r went away with
    // their lines.
    EXPECT_EQ(back.value(), init_loaded());
}

// The checks run in stages. Empty text and header come first, then the shape of the lines, so a
// line without an equals sign is reported even when keys are missing, and then the fields in a
// fixed reading order that isn't the order of the text. Attack is read before model, so with both
// bad the message is about attack. Several cases append a second line for a key, which overrides
// the first and so adds another fault.
TEST(PresetText, MalformedInputsAndPrecedence) {
    const std::string init = init_text();
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "the clipboard is empty"},
        {"kavri-preset v1\n", "missing key: attack"},
        {"kavri-preset v1", "missing key: attack"},
        {"\n" + init, "the clipboard doesn't hold a Kavri sound"},
        {"   \n", "the clipboard doesn't hold a Kavri sound"},
        {"kavri-preset v2\n", "the clipboard doesn't hold a Kavri sound"},
        {"x kavri-preset v1\n", "the clipboard doesn't hold a Kavri sound"},
        {"\xEF\xBB\xBFkavri-preset v1\n", "the clipboard doesn't hold a Kavri sound"},
        {"kavri-preset v1 # sound\n", "the clipboard doesn't hold a Kavri sound"},
        {"kavri-preset v1\n\n# note\nattack\n", "line 4: expected `key = value`"},
        {with_line("mod2.src", "") + "garbage\n", "line 125: expected `key = value`"},
        {with_line("attack", ""), "missing key: attack"},
        {with_line("attack", "").substr(0, with_line("attack", "").find("model")), "missing key: attack"},
        {with_line("model", ""), "missing key: model"},
        {with_line("mod8.amt", ""), "missing key: mod8.amt"},
        {with_line("attack", "attack ="), "attack: cannot parse float from empty string"},
        {with_line("attack", "attack = 0,1"), "attack: invalid float literal"},
        {with_line("attack", "attack = 0. 1"), "attack: invalid float literal"},
        {with_line("attack", "attack = nan"), "attack: invalid float literal"},
        {with_line("attack", "attack = NAN"), "attack: invalid float literal"},
        {with_line("gain_db", "gain_db = -Infinity"), "gain_db: invalid float literal"},
        {with_line("gain_db", "gain_db = inf"), "gain_db: invalid float literal"},
        {with_line("width", "width = 1e39"), "width: invalid float literal"},
        {with_line("lfo1_shape", "lfo1_shape = rsaw"), "unknown lfo1_shape: rsaw"},
        {with_line("lfo1_shape", "lfo1_shape = reversesaw"), "unknown lfo1_shape: reversesaw"},
        {with_line("mod3.dst", "mod3.dst = Off"), "unknown mod3.dst: Off"},
        {with_line("model", "model = FOF"), "unknown model: FOF"},
        {with_line("model", "model = 0"), "unknown model: 0"},
        {with_line("reverb_type", "reverb_type = RSaw"), "unknown reverb_type: RSaw"},
        {with_line("lfo1_sync", "lfo1_sync = off"), "unknown lfo1_sync: off"},
        {with_line("chorus_voices", "chorus_voices = 2.0"), "chorus_voices: invalid digit found in string"},
        {with_line("chorus_voices", "chorus_voices = +"), "chorus_voices: invalid digit found in string"},
        {with_line("chorus_voices", "chorus_voices ="), "chorus_voices: cannot parse integer from empty string"},
        {with_line("chorus_voices", "chorus_voices = 2147483648"),
         "chorus_voices: number too large to fit in target type"},
        {with_line("chorus_voices", "chorus_voices = -2147483649"),
         "chorus_voices: number too small to fit in target type"},
        {with_line("rotary_brake", "rotary_brake = True"), "rotary_brake: expected true/false, got True"},
        {with_line("rotary_brake", "rotary_brake = 1"), "rotary_brake: expected true/false, got 1"},
        // Reading order decides between several faults.
        {with_line("model", "model = Nope").replace(0, 0, "") + "attack = x\n", "attack: invalid float literal"},
        {with_line("sustain", "") + "decay = \n", "decay: cannot parse float from empty string"},
        {with_line("lfo2_rate", "") + "mod1.src = Bad\n", "missing key: lfo2_rate"},
        {with_line("mod1.amt", "") + "model = Bad\n", "missing key: mod1.amt"},
        {with_line("vowel_table", "vowel_table = Baritone") + "dist_drive = \n", "unknown vowel_table: Baritone"},
        {with_line("f5.db", "") + "f1.freq = x\n", "f1.freq: invalid float literal"},
        {with_line("dist_shape", "dist_shape = Square") + "gain_db = x\n", "unknown dist_shape: Square"},
    };
    for (const auto& c : cases) {
        // A full text has over a hundred lines, so a failure shows its first 60 characters.
        EXPECT_EQ(error_of(c.text), c.error) << c.text.substr(0, 60);
    }
}

TEST(PresetText, ArbitraryBytesGiveARecordOrAnError) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const std::string init = init_text();
    // Beside letters, digits and separators it has the two bytes of a no-break space, which can be
    // drawn apart from each other, and 0xFF, which doesn't occur in valid UTF-8.
    const char alphabet[] = "kavri-preset v1\n=#. 0123456789e+-_abcdfglmnorstuxyINFinf\r\t\xC2\xA0\xFF";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // The three kinds of input take turns, 1000 rounds each, and get to different depths of
        // the parser.
        switch (round % 3) {
        case 0: {  // random bytes
            const auto n = rng() % 300;
            for (std::size_t i = 0; i < n; ++i) {
                text.push_back(static_cast<char>(rng() & 0xFF));
            }
            break;
        }
        case 1: {  // random characters from the format's own alphabet
            // A correct header takes the text past the first check, so the random part meets the
            // rules for lines and keys.
            text = "kavri-preset v1\n";
            const auto n = rng() % 400;
            for (std::size_t i = 0; i < n; ++i) {
                // sizeof counts the closing zero byte of the literal; the -1 keeps it out of the
                // draw.
                text.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
            }
            break;
        }
        default: {  // a valid text with a few bytes changed
            text = init;
            for (int k = 0; k < 4; ++k) {
                // The four places may coincide and a byte may be replaced by itself. A change can
                // also fall into a digit, so a text can stay valid and reach the checks on the
                // record.
                text[rng() % text.size()] = static_cast<char>(rng() & 0xFF);
            }
            break;
        }
        }
        const auto r = parse_preset_text(text);
        // Both outcomes are allowed, but an error has to carry a message and a record has to pass
        // the range checks below.
        if (!r.has_value()) {
            EXPECT_FALSE(r.error().empty());
            continue;
        }
        const PresetRecord& rec = r.value();
        // These fields are listed by hand, so a new float in PresetRecord has to be added here to
        // be covered.
        const float* floats[] = {&rec.rise,       &rec.grain_decay, &rec.length,    &rec.octave,    &rec.vowel_x,
                                 &rec.vowel_y,    &rec.vib_rate,    &rec.vib_depth, &rec.jitter,    &rec.breath,
                                 &rec.glide,      &rec.spread,      &rec.lfo1_rate, &rec.lfo2_rate, &rec.lfo1_delay,
                                 &rec.lfo2_delay, &rec.width,       &rec.gain_db};
        for (const float* f : floats) {
            EXPECT_TRUE(std::isfinite(*f));
        }
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(std::isfinite(rec.formant_freq[i]) && std::isfinite(rec.formant_db[i]));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(rec.amp_env[i]) && std::isfinite(rec.mod_env[i]));
        }
        for (const auto& m : rec.mods) {
            EXPECT_TRUE(std::isfinite(m.amount));
            EXPECT_LT(m.destination, 38);
            EXPECT_LT(m.source, 13);
        }
        // Walks the key table instead of naming fields: k.real is a pointer to a member, applied
        // to rec.fx for the Float keys. A Float key added to the table is covered without a change
        // here.
        for (const FxKey& k : preset_text_fx_keys()) {
            if (k.kind == FxKeyKind::Float) {
                EXPECT_TRUE(std::isfinite(rec.fx.*k.real)) << k.key;
            }
        }
        // The limits of 1 and 4 hold for whatever whole number the text gave, and for the default
        // when the key is absent.
        EXPECT_GE(rec.fx.chorus_voices, 1);
        EXPECT_LE(rec.fx.chorus_voices, 4);
    }
}

}  // namespace
}  // namespace dorvik::presets
