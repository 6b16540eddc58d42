// kavri-measure: the yardstick of the factory bank's voicing, for tools/bank-table.
//
//   kavri-measure FILE.wav [--reference OTHER.wav] [--cutoff HZ]
//
// Prints one JSON object: "lufs" (ITU-R BS.1770 integrated loudness), "peak_dbfs" (sample peak),
// "upper_db" (the energy above the cutoff, 5000 Hz unless given, relative to the whole) and, with
// a reference, "share": the part of the file's energy that the reference lacks. A value that is
// minus infinity (silence) prints as null. Exit status: 0 success, 1 bad usage or input.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/kavri-measure/measures.h"
#include "tools/kavri-measure/wav_reader.h"

namespace {

kavri_measure::StereoView view(const kavri_measure::StereoWav& wav) { return {wav.left, wav.right}; }

nlohmann::json finite_or_null(double value) { return std::isfinite(value) ? nlohmann::json(value) : nullptr; }

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    std::string reference_path;
    double cutoff = 5000.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--reference" || arg == "--cutoff") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--reference") {
                reference_path = value;
                continue;
            }
            char* end = nullptr;
            cutoff = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(cutoff > 0.0)) {
                std::fprintf(stderr, "--cutoff takes a frequency in Hz\n");
                return 1;
            }
        } else if (path.empty() && arg.rfind("--", 0) != 0) {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: kavri-measure FILE.wav [--reference OTHER.wav] [--cutoff HZ]\n");
        return 1;
    }
    std::string error;
    const auto wav = kavri_measure::read_stereo_wav(path, error);
    if (!wav) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto lufs = kavri_measure::integrated_loudness(view(*wav), wav->sample_rate);
    if (!lufs) {
        std::fprintf(stderr, "cannot measure the loudness of %s\n", path.c_str());
        return 1;
    }
    nlohmann::ordered_json out;
    out["lufs"] = finite_or_null(*lufs);
    out["peak_dbfs"] = finite_or_null(kavri_measure::peak_dbfs(view(*wav)));
    out["upper_db"] = finite_or_null(kavri_measure::upper_band_db(view(*wav), wav->sample_rate, cutoff));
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
