/*
 * Decodes a whole sound file through libsndfile in one read, then splits the interleaved samples
 * into two channels of equal length.
 */
#include "tools/kavri-measure/wav_reader.h"

#include <sndfile.h>

namespace kavri_measure {

std::optional<StereoWav> read_stereo_wav(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // With no handle to ask, a null one makes libsndfile report why the last open failed.
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > 2 || info.frames < 0) {
        sf_close(file);
        error = path + " has " + std::to_string(info.channels) + " channels; measuring takes one or two";
        return std::nullopt;
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    StereoWav wav;
    wav.sample_rate = info.samplerate;
    // Sized by the frames delivered, not those the header announced, so a short read adds no
    // trailing silence.
    const auto count = static_cast<std::size_t>(got > 0 ? got : 0);
    wav.left.resize(count);
    wav.right.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        wav.left[i] = frames[i * channels];
        // For mono the offset is 0, so right repeats left; for stereo it is 1, so frame 3 takes
        // samples 6 and 7.
        wav.right[i] = frames[i * channels + channels - 1];
    }
    return wav;
}

}  // namespace kavri_measure
