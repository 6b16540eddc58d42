// The echo pattern the reverb makes of one click: an instance of the effects' own reverb, its
// pre-delay and networks stepped here as the chain steps them, run for two seconds at 24 kHz on
// a unit impulse, kept as the peaks of each 100 samples, and the cache that runs it only when one
// of its quantised settings moves by a step.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmar::widgets {

// The settings a picture depends on, in steps of 1/200 (size, damp, width) and whole
// milliseconds (pre-delay); compared as a whole.
struct ReverbEchoKey {
    std::uint32_t size_step = 0;
    std::uint32_t damp_step = 0;
    std::uint32_t width_step = 0;
    std::uint32_t predelay_ms = 0;
    std::uint32_t type = 0;  // ReverbType

    friend bool operator==(const ReverbEchoKey&, const ReverbEchoKey&) = default;
};

// Size, damp and width are clamped to 0..1 first; a value that is not a number, or negative,
// gives step 0, and a huge one the largest step.
[[nodiscard]] ReverbEchoKey reverb_echo_key(float size, float damp, float width, float predelay_seconds,
                                            std::uint8_t type);

struct EchoPeak {
    float left = 0.0f;
    float right = 0.0f;
};

inline constexpr std::size_t echo_bin_count = 480;
inline constexpr std::size_t echo_bin_samples = 100;
inline constexpr float echo_rate = 24000.0f;
inline constexpr float echo_seconds = 2.0f;
using EchoBins = std::array<EchoPeak, echo_bin_count>;

// The wet output after the width stage, without dry signal or mix, as the largest magnitude of
// each bin and channel. GUI thread (allocates the reverb's lines).
[[nodiscard]] EchoBins simulate_reverb_echo(const ReverbEchoKey& key);

// The last simulated pattern and its key. One simulation takes several milliseconds, so while
// the key keeps moving (size or damp under modulation, a dragged pre-delay) it runs at most once
// per `retry` and the picture in between is the last one; the first change after a rest, and the
// last one, are simulated at once or once the interval has passed.
class ReverbEchoCache {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds retry{100};

    // The pattern for `key`: simulated when the key differs from the cached one and the last
    // simulation was at least `retry` before `now` (or there is none yet).
    [[nodiscard]] const EchoBins& bins_for(const ReverbEchoKey& key, Clock::time_point now);
    // Whether a picture for `key` would be simulated at `now`: the one drawn is out of date.
    [[nodiscard]] bool due(const ReverbEchoKey& key, Clock::time_point now) const;
    // Whether the pattern kept is not that of `key` (yet), simulated or not.
    [[nodiscard]] bool stale(const ReverbEchoKey& key) const { return !entry_ || !(entry_->key == key); }

    [[nodiscard]] std::size_t simulations() const { return simulations_; }

private:
    struct Entry {
        ReverbEchoKey key;
        EchoBins bins;
        Clock::time_point when;
    };
    std::optional<Entry> entry_;
    std::size_t simulations_ = 0;
};

}  // namespace velmar::widgets
