// kavri-measure: the yardstick of the factory bank's voicing, for tools/bank-table.
//
//   kavri-measure FILE.wav [--reference OTHER.wav] [--cutoff HZ] [--attack SECONDS]
//                 [--fundamental HZ] [--envelope] [--from SECONDS] [--to SECONDS]
//                 [--harmonics HZ [--formants F1,F2]] [--momentary END,END...] [--tail SECONDS]
//                 [--pitch HZ]
//   kavri-measure --vowel TABLE,X,Y,F1OFFSET,F2OFFSET
//
// Prints one JSON object: "lufs" (ITU-R BS.1770 integrated loudness), "peak_dbfs" (sample peak),
// "true_peak_dbtp", "upper_db" (the energy above the cutoff, 5000 Hz unless given, relative to
// the whole), "lower_db" (the energy below 120 Hz, relative to the whole), "centroid_hz" (the
// spectral centroid); with a reference, "share": the part of the file's energy that the reference
// lacks; with an attack, "onset_db": how far the sound is up after a quarter of that attack; with
// a fundamental, "fundamental_hz" and "fundamental_db": the level of the note's fundamental (held
// from 0.5 s to 1.5 s unless given) relative to its loudest partial; with --envelope, "peak_s"
// (when the loudest 5 ms lie), "rise_s" (how long the level takes from 40 dB under them to 3 dB
// under them), "head_db" (the loudest 5 ms starting in the first 20 ms against them), "ring_db"
// (the level 0.2 to 0.3 s in against them) and "events_per_s" (the separate events that rise 6 dB
// out of the sound in 10 ms frames, counted over the same span); with --harmonics,
// "harmonics_db" (the level of each harmonic of a note of HZ up to 4 kHz over the same span, on its
// peak), "contrast_db" (how far they stand off their straight-line fit), "harmonic_share" (the
// share of the energy that repeats with the note's period) and "band_contrast_db" (the contrast of
// each harmonic's whole band, ±HZ/2, noise between the harmonics included), and with --formants
// "valley_db" (the loudest harmonic at F1 or F2 against the quietest of the valley after them, on
// peaks) and "band_valley_db" (the same on the bands); with --pitch, "vibrato_cents" and
// "vibrato_hz" (the sinusoid of the pitch track of a note of about HZ over the same span) and
// "pitch_rms_cents" (all of its deviation, jitter included);
// with --momentary, "momentary_lufs": the 400 ms loudness of the window ending at each time; with
// --tail, "tail_20_s" and "tail_30_s": how long after a note-off at that time the level takes to
// stay 20 and 30 dB under the held note's. A value that is minus infinity (silence) prints as
// null. --vowel prints "f1_hz" and "f2_hz": where the voice puts F1 and F2 at rest for a vowel table
// (bass, tenor, alto, soprano, or 0 ... 3), a place on the pad and the two offsets, Hz. Exit status: 0 success, 1 bad
// usage or input.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/voice_model.h"
#include "kavri/src/dsp/interpolate_formants.h"
#include "tools/kavri-measure/measures.h"
#include "tools/kavri-measure/wav_reader.h"

namespace {

constexpr double kLowerCutoffHz = 120.0;

kavri_measure::StereoView view(const kavri_measure::StereoWav& wav) { return {wav.left, wav.right}; }

nlohmann::json finite_or_null(double value) { return std::isfinite(value) ? nlohmann::json(value) : nullptr; }

std::optional<double> positive_number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value >= 0.0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Comma-separated numbers of 0 and above; nothing when one is not.
std::optional<std::vector<double>> number_list(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto number = positive_number(item);
        if (!number) return std::nullopt;
        out.push_back(*number);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Comma-separated numbers of any sign; nothing when one is not a number.
std::optional<std::vector<double>> signed_list(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        if (end == item.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
        out.push_back(value);
    }
    return out;
}

// F1 and F2 as the voice computes them with no modulation, for "TABLE,X,Y,F1OFFSET,F2OFFSET" with
// the table by its id ("alto") or index.
int print_vowel(const std::string& text) {
    const auto comma = text.find(',');
    const std::string table = text.substr(0, comma);
    const auto& ids = dorvik::params::EnumTraits<dorvik::params::VowelTable>::ids;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (table == ids[i] || table == std::to_string(i)) index = i;
    }
    const auto v = comma == std::string::npos ? std::nullopt : signed_list(text.substr(comma + 1));
    if (!index || !v || v->size() != 4) {
        std::fprintf(stderr, "--vowel takes TABLE (bass, tenor, alto, soprano or 0-3),X,Y,F1OFFSET,F2OFFSET\n");
        return 1;
    }
    kavri::dsp::VoiceSettings settings;
    settings.table = static_cast<std::uint8_t>(*index);
    settings.pad_x = static_cast<float>((*v)[0]);
    settings.pad_y = static_cast<float>((*v)[1]);
    settings.formant_hz[0] = static_cast<float>((*v)[2]);
    settings.formant_hz[1] = static_cast<float>((*v)[3]);
    const auto set = kavri::dsp::interpolate_formants(settings, kavri::dsp::VoiceModulation{});
    nlohmann::ordered_json out;
    out["f1_hz"] = set.formants[0].frequency;
    out["f2_hz"] = set.formants[1].frequency;
    std::cout << out.dump() << '\n';
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kavri-measure FILE.wav [--reference OTHER.wav] [--cutoff HZ] [--attack SECONDS]\n"
                 "                     [--fundamental HZ] [--envelope] [--from SECONDS] [--to SECONDS]\n"
                 "                     [--harmonics HZ [--formants F1,F2]] [--momentary END,END...]\n"
                 "                     [--tail SECONDS] [--pitch HZ]\n"
                 "       kavri-measure --vowel TABLE,X,Y,F1OFFSET,F2OFFSET\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--vowel") return print_vowel(argv[2]);
    std::string path;
    std::string reference_path;
    std::map<std::string, double> numbers{{"--cutoff", 5000.0}, {"--from", 0.5}, {"--to", 1.5}};
    std::map<std::string, std::vector<double>> lists;
    bool envelope = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--envelope") {
            envelope = true;
            continue;
        }
        if ((arg == "--formants" || arg == "--momentary") && i + 1 < argc) {
            const auto list = number_list(argv[++i]);
            if (!list || (arg == "--formants" && list->size() != 2)) {
                std::fprintf(stderr, "%s takes %s\n", arg.c_str(),
                             arg == "--formants" ? "two numbers, F1,F2" : "numbers parted by commas");
                return 1;
            }
            lists[arg] = *list;
            continue;
        }
        const bool numeric = arg == "--cutoff" || arg == "--attack" || arg == "--fundamental" || arg == "--from" ||
                             arg == "--to" || arg == "--harmonics" || arg == "--tail" || arg == "--pitch";
        if ((numeric || arg == "--reference") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--reference") {
                reference_path = value;
                continue;
            }
            const auto number = positive_number(value);
            const bool above_zero =
                arg == "--cutoff" || arg == "--fundamental" || arg == "--harmonics" || arg == "--pitch";
            if (!number || (above_zero && !(*number > 0.0))) {
                std::fprintf(stderr, "%s takes a number above 0\n", arg.c_str());
                return 1;
            }
            numbers[arg] = *number;
        } else if (path.empty() && arg.rfind("--", 0) != 0) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();
    std::string error;
    const auto wav = kavri_measure::read_stereo_wav(path, error);
    if (!wav) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto lufs = kavri_measure::integrated_loudness(view(*wav), wav->sample_rate);
    const auto true_peak = kavri_measure::true_peak_dbtp(view(*wav), wav->sample_rate);
    if (!lufs || !true_peak) {
        std::fprintf(stderr, "cannot measure the loudness of %s\n", path.c_str());
        return 1;
    }
    const double rate = wav->sample_rate;
    nlohmann::ordered_json out;
    out["lufs"] = finite_or_null(*lufs);
    out["peak_dbfs"] = finite_or_null(kavri_measure::peak_dbfs(view(*wav)));
    out["true_peak_dbtp"] = finite_or_null(*true_peak);
    out["upper_db"] = finite_or_null(kavri_measure::upper_band_db(view(*wav), rate, numbers["--cutoff"]));
    out["lower_db"] = finite_or_null(kavri_measure::lower_band_db(view(*wav), rate, kLowerCutoffHz));
    out["centroid_hz"] = kavri_measure::spectral_centroid_hz(view(*wav), rate);
    if (numbers.contains("--attack")) {
        out["onset_db"] = finite_or_null(kavri_measure::onset_db(view(*wav), rate, numbers["--attack"]));
    }
    if (numbers.contains("--fundamental")) {
        const auto f =
            kavri_measure::fundamental(view(*wav), rate, numbers["--fundamental"], numbers["--from"], numbers["--to"]);
        out["fundamental_hz"] = f.hz;
        out["fundamental_db"] = finite_or_null(f.db);
    }
    if (envelope) {
        const auto e = kavri_measure::envelope(view(*wav), rate, numbers["--from"], numbers["--to"]);
        out["peak_s"] = e.peak_s;
        out["rise_s"] = e.rise_s;
        out["head_db"] = finite_or_null(e.head_db);
        out["ring_db"] = finite_or_null(e.ring_db);
        out["events_per_s"] = e.events_per_s;
    }
    if (numbers.contains("--harmonics")) {
        const double hz = numbers["--harmonics"];
        const double from = numbers["--from"], to = numbers["--to"];
        const auto peaks = kavri_measure::harmonic_peaks_db(view(*wav), rate, hz, from, to);
        const auto bands = kavri_measure::harmonic_levels_db(view(*wav), rate, hz, from, to);
        nlohmann::json list = nlohmann::json::array();
        for (const double db : peaks) list.push_back(finite_or_null(db));
        out["harmonics_db"] = list;
        out["contrast_db"] = kavri_measure::formant_contrast_db(peaks, hz);
        out["band_contrast_db"] = kavri_measure::formant_contrast_db(bands, hz);
        out["harmonic_share"] = kavri_measure::harmonic_share(view(*wav), rate, hz, from, to);
        if (lists.contains("--formants")) {
            const auto& f = lists["--formants"];
            out["valley_db"] = finite_or_null(kavri_measure::valley_depth_db(peaks, hz, f[0], f[1]));
            out["band_valley_db"] = finite_or_null(kavri_measure::valley_depth_db(bands, hz, f[0], f[1]));
        }
    }
    if (numbers.contains("--pitch")) {
        const auto v = kavri_measure::vibrato(view(*wav), rate, numbers["--pitch"], numbers["--from"], numbers["--to"]);
        out["vibrato_cents"] = v.extent_cents;
        out["vibrato_hz"] = v.rate_hz;
        out["pitch_rms_cents"] = v.rms_cents;
    }
    if (lists.contains("--momentary")) {
        nlohmann::json list = nlohmann::json::array();
        for (const double value : kavri_measure::momentary_loudness(view(*wav), rate, lists["--momentary"]))
            list.push_back(finite_or_null(value));
        out["momentary_lufs"] = list;
    }
    if (numbers.contains("--tail")) {
        const auto t = kavri_measure::tail(view(*wav), rate, numbers["--tail"]);
        out["tail_20_s"] = t.to_20_db_s;
        out["tail_30_s"] = t.to_30_db_s;
    }
    if (!reference_path.empty()) {
        const auto reference = kavri_measure::read_stereo_wav(reference_path, error);
        if (!reference) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        out["share"] = kavri_measure::difference_share(view(*wav), view(*reference));
    }
    std::cout << out.dump() << '\n';
    return 0;
}
