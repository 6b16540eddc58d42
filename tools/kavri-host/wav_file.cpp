/*
 * Writes two channel buffers through libsndfile as one stereo file, reporting a failed open or a
 * short write as text.
 */
#include "tools/kavri-host/wav_file.h"

#include <sndfile.h>

namespace kavri_host {

std::string write_wav(const std::string& path, int sample_rate, const std::vector<float>& left,
                      const std::vector<float>& right) {
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return "cannot write " + path + ": " + sf_strerror(nullptr);
    }
    // The left channel sets the length: with 3 left and 2 right samples, the third frame gets 0 on
    // the right, and surplus right samples are dropped.
    std::vector<float> frames(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = i < right.size() ? right[i] : 0.0F;
    }
    const auto count = static_cast<sf_count_t>(left.size());
    const sf_count_t written = sf_writef_float(file, frames.data(), count);
    sf_close(file);
    if (written != count) {
        return "short write to " + path;
    }
    return {};
}

}  // namespace kavri_host
