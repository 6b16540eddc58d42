// Writing a stereo 32-bit float WAV file.
#pragma once

#include <string>
#include <vector>

namespace kavri_host {

// Interleaves the two channels; returns an error text, empty on success.
[[nodiscard]] std::string write_wav(const std::string& path, int sample_rate, const std::vector<float>& left,
                                    const std::vector<float>& right);

}  // namespace kavri_host
