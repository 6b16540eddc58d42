#include "velmar/src/widgets/reverb_echo_response.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/reverb.h"

namespace velmar::widgets {
namespace {

constexpr float steps = 200.0f;

// Rounded to the nearest whole number; not a number or negative gives 0, beyond 32 bits the
// largest value (the cast would be undefined there).
std::uint32_t saturating_u32(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 4294967296.0f) return UINT32_MAX;
    return static_cast<std::uint32_t>(std::round(v));
}

std::uint32_t step_of(float v) { return saturating_u32(std::isnan(v) ? v : std::clamp(v, 0.0f, 1.0f) * steps); }

float unit_of(std::uint32_t step) { return std::min(static_cast<float>(step) / steps, 1.0f); }

// The taps of one channel, read before the tank moves on.
float plate_taps(const dorvik::effects::ReverbPlate& plate, const std::array<dorvik::effects::PlateTap, 7>& taps) {
    float sum = 0.0f;
    for (const dorvik::effects::PlateTap& tap : taps) {
        const dorvik::effects::DelayLine& line = tap.buffer == 0   ? plate.tank_a.delay1
                                                 : tap.buffer == 1 ? plate.tank_a.allpass2.line
                                                 : tap.buffer == 2 ? plate.tank_a.delay2
                                                 : tap.buffer == 3 ? plate.tank_b.delay1
                                                 : tap.buffer == 4 ? plate.tank_b.allpass2.line
                                                                   : plate.tank_b.delay2;
        const std::uint64_t last = static_cast<std::uint64_t>(line.size()) - 1;
        sum += dorvik::effects::line_at_age(line, std::min(tap.offset, last)) * tap.sign;
    }
    return sum;
}

// One sample of the display's own Plate network, as the chain's Plate runs one: the diffusers,
// the taps, then the two tank halves in quadrature, each fed the other's last output.
std::pair<float, float> echo_plate_step(dorvik::effects::ReverbPlate& plate, float x) {
    float d = x;
    for (dorvik::effects::ReverbAllpass& diffuser : plate.diffusers)
        d = dorvik::effects::reverb_allpass_step(diffuser, d);
    const float tl = plate_taps(plate, plate.taps_left);
    const float tr = plate_taps(plate, plate.taps_right);
    dorvik::effects::reverb_lfo_step(plate.lfo);
    const float a = plate.tank_a.output;
    dorvik::effects::delay_tank_step(plate.tank_a, plate.tank_b.output * plate.decay + d,
                                     plate.lfo.sin * plate.excursion, plate.coeffs);
    dorvik::effects::delay_tank_step(plate.tank_b, a * plate.decay + d, plate.lfo.cos * plate.excursion, plate.coeffs);
    return {(tl * 0.6f) * plate.wet_gain, (tr * 0.6f) * plate.wet_gain};
}

}  // namespace

ReverbEchoKey reverb_echo_key(float size, float damp, float width, float predelay_seconds, std::uint8_t type) {
    return {step_of(size), step_of(damp), step_of(width), saturating_u32(1000.0f * predelay_seconds), type};
}

EchoBins simulate_reverb_echo(const ReverbEchoKey& key) {
    dorvik::effects::ReverbFx reverb(echo_rate);
    // From the key, not the caller's exact value, so that the pattern is a function of its key.
    reverb.set_predelay(static_cast<float>(key.predelay_ms) / 1000.0f);
    // Where the chain's reverb stands after its first sample: the pre-delay on its target without
    // a crossfade, size and damp on theirs, all three networks tuned. The settings never move, so
    // no crossfade, smoothing or retuning follows, and only the type's network runs, at weight 1.
    reverb.predelay_old = reverb.predelay_target;
    reverb.predelay_current = reverb.predelay_target;
    reverb.smoothed_size = unit_of(key.size_step);
    reverb.smoothed_damp = unit_of(key.damp_step);
    for (std::size_t part = 0; part < 3; ++part) reverb.update_part(part);
    const std::uint32_t type = key.type <= 2 ? key.type : 0;  // as the chain reads an unknown type
    const float width = unit_of(key.width_step);
    const float lift = (1.0f - width) * 0.2f + 1.0f;

    EchoBins bins{};
    const auto samples = static_cast<std::size_t>(echo_rate * echo_seconds);
    for (std::size_t n = 0; n < samples; ++n) {
        const float click = n == 0 ? 1.0f : 0.0f;
        const auto [pl, pr] = reverb.advance_predelay(click, click);
        const auto [l, r] = type == 0   ? reverb.room.process(0.5f * (pl + pr))
                            : type == 1 ? reverb.hall.process(pl, pr)
                                        : echo_plate_step(reverb.plate, 0.5f * (pl + pr));
        // The reverb's width stage, wet only: the dry click is no echo.
        const float mid = (r + l) * 0.5f;
        const float side = (l - r) * 0.5f * width;
        const float left = std::fabs((mid + side) * lift);
        const float right = std::fabs((mid - side) * lift);
        EchoPeak& bin = bins[n / echo_bin_samples];
        // A value that is not a number fails the comparison and leaves the bin as it was.
        if (left > bin.left) bin.left = left;
        if (right > bin.right) bin.right = right;
    }
    return bins;
}

bool ReverbEchoCache::due(const ReverbEchoKey& key, Clock::time_point now) const {
    return !entry_ || (!(entry_->key == key) && now - entry_->when >= retry);
}

const EchoBins& ReverbEchoCache::bins_for(const ReverbEchoKey& key, Clock::time_point now) {
    if (due(key, now)) {
        entry_.emplace(Entry{key, simulate_reverb_echo(key), now});
        ++simulations_;
    }
    return entry_->bins;
}

}  // namespace velmar::widgets
