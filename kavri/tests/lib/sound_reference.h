// Fingerprints of rendered sounds kept in the repository, so that a change of the audio road that
// is meant to change nothing can prove it: a few short windows of samples at fixed points of a
// render, plus the energy of the whole render. The file is little-endian binary: "KSR1", the
// record count, then per record the name, the frame count, the window shape, both channels'
// energies and the window samples, left channel first.
#pragma once

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {

inline constexpr std::uint32_t reference_windows = 16;
inline constexpr std::uint32_t reference_window_frames = 16;

struct SoundFingerprint {
    std::uint32_t frames = 0;
    double energy_left = 0.0;
    double energy_right = 0.0;
    std::vector<float> samples;  // windows of the left channel, then of the right
};

// Windows spread evenly from the first frame to the last.
inline SoundFingerprint fingerprint(const Stereo& s) {
    SoundFingerprint f;
    f.frames = static_cast<std::uint32_t>(s.left.size());
    for (const float x : s.left) f.energy_left += static_cast<double>(x) * x;
    for (const float x : s.right) f.energy_right += static_cast<double>(x) * x;
    const std::uint32_t span = f.frames > reference_window_frames ? f.frames - reference_window_frames : 0;
    for (const auto* channel : {&s.left, &s.right}) {
        for (std::uint32_t w = 0; w < reference_windows; ++w) {
            const std::uint32_t start = span * w / (reference_windows - 1);
            for (std::uint32_t i = 0; i < reference_window_frames; ++i) {
                const std::uint32_t at = start + i;
                f.samples.push_back(at < f.frames ? (*channel)[at] : 0.0f);
            }
        }
    }
    return f;
}

using SoundReferences = std::map<std::string, SoundFingerprint>;

namespace detail {

static_assert(std::endian::native == std::endian::little, "the reference file is read as it lies");

template <class T>
void put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool get(std::ifstream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

}  // namespace detail

// Nothing when the file is missing or damaged.
inline std::optional<SoundReferences> read_sound_references(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    std::uint32_t count = 0;
    if (!in.read(magic, 4) || std::string(magic, 4) != "KSR1" || !detail::get(in, count)) return std::nullopt;
    SoundReferences out;
    for (std::uint32_t r = 0; r < count; ++r) {
        std::uint16_t name_length = 0;
        if (!detail::get(in, name_length)) return std::nullopt;
        std::string name(name_length, '\0');
        SoundFingerprint f;
        std::uint16_t windows = 0;
        std::uint16_t window_frames = 0;
        if (!in.read(name.data(), name_length) || !detail::get(in, f.frames) || !detail::get(in, windows) ||
            !detail::get(in, window_frames) || !detail::get(in, f.energy_left) || !detail::get(in, f.energy_right)) {
            return std::nullopt;
        }
        if (windows != reference_windows || window_frames != reference_window_frames) return std::nullopt;
        f.samples.resize(2 * reference_windows * reference_window_frames);
        for (float& x : f.samples) {
            if (!detail::get(in, x)) return std::nullopt;
        }
        out.emplace(std::move(name), std::move(f));
    }
    return out;
}

inline bool write_sound_references(const std::string& path, const SoundReferences& references) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("KSR1", 4);
    detail::put(out, static_cast<std::uint32_t>(references.size()));
    for (const auto& [name, f] : references) {
        detail::put(out, static_cast<std::uint16_t>(name.size()));
        out.write(name.data(), static_cast<std::streamsize>(name.size()));
        detail::put(out, f.frames);
        detail::put(out, static_cast<std::uint16_t>(reference_windows));
        detail::put(out, static_cast<std::uint16_t>(reference_window_frames));
        detail::put(out, f.energy_left);
        detail::put(out, f.energy_right);
        for (const float x : f.samples) detail::put(out, x);
    }
    return static_cast<bool>(out);
}

}  // namespace kavri::lib::test
