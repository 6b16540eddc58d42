/*
 * Turns float values into display text and typed text back into values, for plain numbers,
 * frequencies, gains and percentages. The writers pick a unit or a special text and leave the
 * digits to format_fixed; the parsers strip unit characters from the ends and hand the rest to
 * parse_decimal or parse_integer, which accept it whole or not at all. The factories at the end
 * wrap these functions in lambdas, so the function objects and the direct calls give the same
 * results.
 */
#include "framework/src/params/formatters.h"

#include <cmath>

#include "framework/src/params/number_text.h"

namespace framework::params {

namespace {

// Shared by gain_to_db and decibel_text, so the text changes to "-inf" at the same gain where the
// conversion stops falling.
constexpr float kMinGain = 0.00001f;

float power_of_ten(int decimals) noexcept {
    float scale = 1.0f;
    for (int i = 0; i < decimals; ++i) scale *= 10.0f;
    return scale;
}

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_one_of(char c, std::string_view set) noexcept { return set.find(c) != std::string_view::npos; }

// The set is a bag of characters, not a word: they are removed in whatever order and number they
// occur, so "5 % %" loses its whole tail.
std::string_view strip_trailing_chars(std::string_view text, std::string_view set) noexcept {
    while (!text.empty() && is_one_of(text.back(), set)) text.remove_suffix(1);
    return text;
}

std::string_view strip_leading_chars(std::string_view text, std::string_view set) noexcept {
    while (!text.empty() && is_one_of(text.front(), set)) text.remove_prefix(1);
    return text;
}

// Note 69 is 440 Hz and twelve notes double the frequency, so note 81 gives 880 Hz.
float note_to_hz(float note) noexcept { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// "A4", "c#-1", "G# 3": the note number, or nothing.
std::optional<float> parse_note_name(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Semitones above C, because the octave number changes at C: A is 9 and B is 11 within the
    // same octave.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = text.front();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '#') {
        ++semitone;
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    // The octave must be all that is left of the text. "A" alone fails, and so does "A4, +100
    // cents", which parse_frequency then splits at the comma.
    const std::optional<std::int32_t> octave = parse_integer(text);
    // Octaves beyond this give no finite frequency anyway.
    if (!octave || *octave < -1000 || *octave > 1000) return std::nullopt;
    // Octave -1 starts at note 0, hence the added 1: "A4" gives 9 + 12 * 5 = 69, and "c#-1" gives
    // 1 + 12 * 0 = 1.
    return static_cast<float>(semitone + 12 * (*octave + 1));
}

}  // namespace

float db_to_gain(float db) noexcept { return db > -100.0f ? std::pow(10.0f, 0.05f * db) : 0.0f; }

float gain_to_db(float gain) noexcept { return 20.0f * std::log10(gain > kMinGain ? gain : kMinGain); }

std::string rounded_text(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    const float scale = power_of_ten(decimals);
    // The rounded number only decides whether the text would be a zero; other values are formatted
    // from the original. With two decimals, -0.001 rounds to a negative zero, which equals 0.0f
    // and so is written without its sign.
    const float rounded = std::round(value * scale) / scale;
    if (rounded == 0.0f) return format_fixed(0.0, decimals);
    return format_fixed(value, decimals);
}

std::string frequency_text(float hz, int decimals) {
    if (decimals < 0) decimals = 0;
    // NaN fails the comparison and takes the kHz branch.
    if (std::round(hz) < 1000.0f) return format_fixed(hz, decimals) + " Hz";
    // Because the choice is made on the rounded value, 999.6 with no decimals is written as "1.0
    // kHz" rather than "1000 Hz".
    return format_fixed(hz / 1000.0f, decimals > 1 ? decimals : 1) + " kHz";
}

std::string decibel_text(float gain, int decimals) {
    if (gain < kMinGain) return "-inf";
    return rounded_text(gain_to_db(gain), decimals);
}

std::optional<float> parse_percent(std::string_view text) {
    const std::optional<float> number = parse_decimal(strip_trailing_chars(text, "% "));
    if (!number) return std::nullopt;
    return *number / 100.0f;
}

std::optional<float> parse_decibels(std::string_view text) {
    const std::string_view rest = strip_trailing_chars(text, " dDbBfFsS");
    // The set above contains "f", so "-inf" and "-inf dB" both arrive here as "-in". This test has
    // to come before parse_decimal, which would refuse that remainder.
    if (equals_ignoring_case(rest, "-in")) return 0.0f;
    const std::optional<float> db = parse_decimal(rest);
    if (!db) return std::nullopt;
    return db_to_gain(*db);
}

std::optional<float> parse_frequency(std::string_view text) {
    // Notes are tried first. A text that starts with a digit or a sign cannot be one, so ordinary
    // numbers pass through to the last step.
    if (const std::optional<float> note = parse_note_name(text)) return note_to_hz(*note);

    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        if (const std::optional<float> note = parse_note_name(text.substr(0, comma))) {
            // A leading plus is dropped here, while a minus stays for parse_integer to read.
            std::string_view cents = strip_leading_chars(text.substr(comma + 1), "+ ");
            cents = strip_trailing_chars(cents, "cCeEnNtTsS .");
            if (const std::optional<std::int32_t> offset = parse_integer(cents)) {
                // A cent is 1/1200 of an octave, so "A4, +100 cents" multiplies 440 Hz by
                // 2^(100/1200), about 466.16 Hz.
                return note_to_hz(*note) * std::pow(2.0f, static_cast<float>(*offset) / 1200.0f);
            }
        }
    }

    const std::optional<float> number = parse_decimal(strip_trailing_chars(text, " kKhHzZ"));
    if (!number) return std::nullopt;
    // The unit is looked up in the full text, since the stripped one no longer has it: "1.5 kHz"
    // parses as 1.5 and becomes 1500.
    const bool khz = text.size() >= 3 && equals_ignoring_case(text.substr(text.size() - 3), "khz");
    return khz ? *number * 1000.0f : *number;
}

FloatValueToString rounded_value_to_string(int decimals) {
    // The precision is captured by value, so the function object does not depend on this call's
    // argument staying alive.
    return make_float_value_to_string([decimals](float v) { return rounded_text(v, decimals); });
}

FloatValueToString frequency_value_to_string(int decimals) {
    return make_float_value_to_string([decimals](float v) { return frequency_text(v, decimals); });
}

FloatValueToString decibel_value_to_string(int decimals) {
    return make_float_value_to_string([decimals](float v) { return decibel_text(v, decimals); });
}

FloatStringToValue percent_string_to_value() {
    return make_float_string_to_value([](std::string_view t) { return parse_percent(t); });
}

FloatStringToValue decibel_string_to_value() {
    return make_float_string_to_value([](std::string_view t) { return parse_decibels(t); });
}

FloatStringToValue frequency_string_to_value() {
    return make_float_string_to_value([](std::string_view t) { return parse_frequency(t); });
}

}  // namespace framework::params
