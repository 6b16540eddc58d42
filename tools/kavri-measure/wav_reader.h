// Reading a rendered WAV file for measuring: mono is taken as both channels.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavri_measure {

struct StereoWav {
    int sample_rate = 0;
    std::vector<float> left;
    std::vector<float> right;
};

// Nothing, with the reason in `error`, for a file that cannot be read or has more than two channels.
[[nodiscard]] std::optional<StereoWav> read_stereo_wav(const std::string& path, std::string& error);

}  // namespace kavri_measure
