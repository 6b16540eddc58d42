/*
 * Runs a stereo signal one sample at a time through a pre-delay and a weighted set of reverb
 * networks, then sets the width and mixes the result with the input. Each sample takes one of two
 * paths: changing_parts handles start-up, type crossfades, ring-outs and pre-delay fades and
 * decides at its end whether anything still moves, while steady_parts is the shortcut for when
 * nothing does. Both advance the same smoothing state and pre-delay lines, so they have to leave
 * matching values behind. The settings cache must be current before steady_parts or the final mix
 * reads it.
 */
#include "dorvik/src/effects/reverb.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

// Below this a faded-out part counts as silent.
constexpr float kQuietLevel = 1e-5f;
// Size and damping moves smaller than this do not retune.
constexpr float kRetuneThreshold = 1e-4f;

// The finite test comes first because std::clamp would pass a NaN through. An infinity also gives
// the fallback, not 0 or 1.
float clamp01_or(float value, float fallback) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

}  // namespace

// At 48 kHz this is 12000 + 8 samples, so the longest pre-delay, 12000, stays under the n - 4
// limit in set_predelay.
std::uint64_t reverb_predelay_length(float sample_rate) {
    const std::uint64_t n = reverb_saturating_count(std::trunc(0.25f * sample_rate)) + 8;
    return n < 3 ? 2 : n;
}

// Turns times into per-sample amounts: a 50 ms smoothing time constant, 20 ms for both crossfades
// and 100 ms of quiet before a part stops. At 48 kHz the crossfade steps are 1/960 and the quiet
// limit is 4800 samples.
ReverbFx::ReverbFx(float rate)
    : room(rate),
      hall(rate),
      plate(rate),
      predelay_left(static_cast<std::size_t>(reverb_predelay_length(rate))),
      predelay_right(static_cast<std::size_t>(reverb_predelay_length(rate))),
      sample_rate(rate),
      smooth_coeff(1.0f - std::exp(-1.0f / (0.05f * rate))),
      type_step(1.0f / (0.02f * rate)),
      predelay_step(1.0f / (0.02f * rate)),
      quiet_limit(reverb_saturating_count32(std::trunc(0.1f * rate))) {}

// Only moves the target; advance_predelay starts the crossfade on a later sample. The differing
// target also makes runs_steady false, which sends that sample through changing_parts.
void ReverbFx::set_predelay(float seconds) noexcept {
    if (!std::isfinite(seconds)) return;
    const float t = std::min(std::max(seconds, 0.0f), 0.25f);
    const std::uint64_t samples = reverb_saturating_count(std::round(t * sample_rate));
    const std::uint64_t n = predelay_length();
    predelay_target = std::min(samples, n > 4 ? n - 4 : 0);
}

void ReverbFx::update_part(std::size_t part) noexcept {
    switch (part) {
    case 0: room.tune(smoothed_size, smoothed_damp, sample_rate); break;
    case 1: hall.tune(smoothed_size, smoothed_damp, sample_rate); break;
    case 2: plate.tune(smoothed_size, smoothed_damp, sample_rate); break;
    default: break;
    }
}

// steady has to fall together with the buffers: runs_steady does not look at starting, so a stale
// flag would skip the start-up block in changing_parts. The smoothed values stay until that block
// overwrites them.
void ReverbFx::reset() noexcept {
    steady = false;
    reverb_part_reset(room);
    reverb_part_reset(hall);
    reverb_part_reset(plate);
    predelay_left.clear();
    predelay_right.clear();
    starting = true;
}

std::pair<float, float> ReverbFx::advance_predelay(float xl, float xr) noexcept {
    predelay_left.write(xl);
    predelay_right.write(xr);
    const std::uint64_t last = predelay_length() - 1;
    auto read = [last](const DelayLine& line, std::uint64_t delay) { return line_at_age(line, std::min(delay, last)); };
    // A target that changes mid-crossfade waits for the running one to finish.
    bool crossfade = false;
    // The first fade step is taken on the sample that sees the new target, so the new delay is
    // heard at once at a small weight.
    if (predelay_fade >= 1.0f && predelay_target != predelay_current) {
        // Once current equals target, the comparison in runs_steady holds again, so the flag
        // itself must be cleared to keep a running fade off the steady path.
        steady = false;
        predelay_old = predelay_current;
        predelay_current = predelay_target;
        predelay_fade = std::min(predelay_step, 1.0f);
        crossfade = true;
    } else if (predelay_fade < 1.0f) {
        predelay_fade = std::min(predelay_fade + predelay_step, 1.0f);
        crossfade = true;
    }
    if (!crossfade) return {read(predelay_left, predelay_current), read(predelay_right, predelay_current)};
    const float v = predelay_fade;
    return {v * read(predelay_left, predelay_current) + (1.0f - v) * read(predelay_left, predelay_old),
            v * read(predelay_right, predelay_current) + (1.0f - v) * read(predelay_right, predelay_old)};
}

// Compares with the values of the last retune, not the last check, so a slow drift adds up until
// it passes the threshold. Inactive parts are skipped and get their tuning when changing_parts
// switches them on.
void ReverbFx::retune_if_moved() noexcept {
    retune_count = 0;
    if (std::fabs(smoothed_size - tuned_size) > kRetuneThreshold ||
        std::fabs(smoothed_damp - tuned_damp) > kRetuneThreshold) {
        tuned_size = smoothed_size;
        tuned_damp = smoothed_damp;
        for (std::size_t part = 0; part < 3; ++part) {
            if (active[part]) update_part(part);
        }
    }
}

// Keyed on exact bits, so an unchanged NaN setting still matches the cache, where a float
// comparison would rebuild it on every sample.
void ReverbFx::cache_settings(const FxSettings& settings) noexcept {
    ReverbSettingsCache& c = settings_cache;
    c.size_bits = std::bit_cast<std::uint32_t>(settings.reverb_size);
    c.damp_bits = std::bit_cast<std::uint32_t>(settings.reverb_damp);
    c.width_bits = std::bit_cast<std::uint32_t>(settings.reverb_width);
    c.width = std::isfinite(settings.reverb_width) ? std::clamp(settings.reverb_width, 0.0f, 1.0f) : 1.0f;
    // Narrowing loses the side energy; the 20 % lift at width 0 compensates in loudness.
    c.lift = (1.0f - c.width) * 0.2f + 1.0f;
    // A non-finite size or damping holds the smoothed value of the moment, which cannot be cached;
    // steady_parts then works out both targets itself.
    c.targets_fixed = std::isfinite(settings.reverb_size) && std::isfinite(settings.reverb_damp);
    c.size_target = clamp01_or(settings.reverb_size, 0.0f);
    c.damp_target = clamp01_or(settings.reverb_damp, 0.0f);
    c.valid = true;
}

// One sample of a part, fed the pre-delayed input at its weight: the Room and the Plate take the
// mono sum.
[[gnu::always_inline]] inline std::pair<float, float> ReverbFx::run_part(std::size_t part, float pl, float pr,
                                                                         float w) noexcept {
    // The weight scales what goes into the network, not what comes out, so a part faded to 0 still
    // rings out its tail.
    switch (part) {
    case 0: return room.process(0.5f * (pl * w + pr * w));
    case 1: return hall.process(pl * w, pr * w);
    default: return plate.process(0.5f * (pl * w + pr * w));
    }
}

std::pair<float, float> ReverbFx::changing_parts(float left, float right, const FxSettings& settings) noexcept {
    const float size_target = clamp01_or(settings.reverb_size, smoothed_size);
    const float damp_target = clamp01_or(settings.reverb_damp, smoothed_damp);
    // A type the enumeration does not have counts as its first value, Room.
    const std::size_t type = settings.reverb_type <= 2 ? settings.reverb_type : 0;

    const float xl = std::isfinite(left) ? left : 0.0f;
    const float xr = std::isfinite(right) ? right : 0.0f;

    // The first sample takes its settings directly: smoothed values jump to their targets, the
    // chosen type gets full weight and the pre-delay starts without a fade.
    if (starting) {
        starting = false;
        smoothed_size = size_target;
        smoothed_damp = damp_target;
        weights = {0.0f, 0.0f, 0.0f};
        weights[type] = 1.0f;
        active = {false, false, false};
        active[type] = true;
        quiet_counts = {0, 0, 0};
        predelay_fade = 1.0f;
        predelay_old = predelay_target;
        predelay_current = predelay_target;
        for (std::size_t part = 0; part < 3; ++part) update_part(part);
        tuned_size = smoothed_size;
        tuned_damp = smoothed_damp;
        retune_count = 0;
    } else {
        smoothed_size += smooth_coeff * (size_target - smoothed_size);
        smoothed_damp += smooth_coeff * (damp_target - smoothed_damp);
    }

    // Whether every weight now stands where its ramp leaves it.
    bool weights_settled = true;
    // Ramps the chosen part towards 1 and the others towards 0, then tries one more step. If that
    // step leaves the same bits, steady_parts can skip the ramp without changing the result.
    for (std::size_t part = 0; part < 3; ++part) {
        const float target = part == type ? 1.0f : 0.0f;
        weights[part] = ramp_toward(weights[part], target, type_step);
        const float again = ramp_toward(weights[part], target, type_step);
        weights_settled = weights_settled && std::memcmp(&again, &weights[part], sizeof again) == 0;
    }

    // A stopped part still holds old signal and old tuning, so both are renewed before it gets
    // input. A part chosen again while still ringing is active and keeps its tail.
    if (!active[type]) {
        switch (type) {
        case 0: reverb_part_reset(room); break;
        case 1: reverb_part_reset(hall); break;
        default: reverb_part_reset(plate); break;
        }
        active[type] = true;
        quiet_counts[type] = 0;
        update_part(type);
    }

    retune_when_due();

    const auto [pl, pr] = advance_predelay(xl, xr);

    float acc_l = 0.0f;
    float acc_r = 0.0f;
    for (std::size_t part = 0; part < 3; ++part) {
        if (!active[part]) continue;
        const float w = weights[part];
        const std::pair<float, float> out = run_part(part, pl, pr, w);
        // Only an unselected part at zero weight can stop, and only after quiet_limit quiet
        // samples in a row; a louder one restarts the count, so a short gap between echoes does
        // not cut the tail.
        if (part != type && w == 0.0f && std::fabs(out.first) + std::fabs(out.second) < kQuietLevel) {
            if (++quiet_counts[part] >= quiet_limit) active[part] = false;
        } else {
            quiet_counts[part] = 0;
        }
        acc_l += out.first;
        acc_r += out.second;
    }

    const std::uint64_t n = predelay_length();
    // The two lines must agree in position and fill because steady_parts uses one index for both.
    steady = weights_settled && active[0] == (type == 0) && active[1] == (type == 1) && active[2] == (type == 2) &&
             predelay_fade >= 1.0f && predelay_target == predelay_current &&
             predelay_left.written == predelay_right.written && predelay_left.write_pos == predelay_right.write_pos;
    // Keeps the raw byte, not the corrected type, so an unchanged out-of-range value still matches
    // in runs_steady.
    steady_type = settings.reverb_type;
    steady_part = static_cast<std::uint8_t>(type);
    // With n = 12008 and a delay of 480 the offset is 11528; from write slot 100 the read slot is
    // 11628, which is 480 slots back around the ring.
    steady_read_offset = n - std::min(predelay_current, n - 1);
    return {acc_l, acc_r};
}

// changing_parts with nothing changing: the one running part, the pre-delay's plain read (the two
// lines move together), and the smoothing and retuning, which run on every sample.
[[gnu::always_inline]] inline std::pair<float, float> ReverbFx::steady_parts(float left, float right,
                                                                             const FxSettings& settings) noexcept {
    const ReverbSettingsCache& c = settings_cache;
    const float size_target = c.targets_fixed ? c.size_target : clamp01_or(settings.reverb_size, smoothed_size);
    const float damp_target = c.targets_fixed ? c.damp_target : clamp01_or(settings.reverb_damp, smoothed_damp);
    const float xl = std::isfinite(left) ? left : 0.0f;
    const float xr = std::isfinite(right) ? right : 0.0f;
    smoothed_size += smooth_coeff * (size_target - smoothed_size);
    smoothed_damp += smooth_coeff * (damp_target - smoothed_damp);
    retune_when_due();

    const std::uint64_t n = predelay_length();
    const std::uint64_t w = predelay_left.write_pos;
    float* const data_l = predelay_left.samples.data();
    float* const data_r = predelay_right.samples.data();
    data_l[w] = xl;
    data_r[w] = xr;
    // written counts the slots filled so far; the read below gives 0 for a slot beyond it.
    if (w >= predelay_left.written) {
        predelay_left.written = w + 1;
        predelay_right.written = w + 1;
    }
    const std::uint64_t next = w + 1 >= n ? 0 : w + 1;
    predelay_left.write_pos = next;
    predelay_right.write_pos = next;
    // The offset lies in 1..n and w is below n, so one subtraction is enough to wrap. A delay of 0
    // gives offset n and reads the sample just stored, which is why the write comes first.
    std::uint64_t idx = w + steady_read_offset;
    if (idx >= n) idx -= n;
    const bool stored = idx < predelay_left.written;
    const float pl = stored ? data_l[idx] : 0.0f;
    const float pr = stored ? data_r[idx] : 0.0f;

    const std::pair<float, float> out = run_part(steady_part, pl, pr, weights[steady_part]);
    // Adding to 0 repeats the accumulation in changing_parts, which turns -0 into +0.
    return {0.0f + out.first, 0.0f + out.second};
}

std::pair<float, float> ReverbFx::process_parts(float left, float right, const FxSettings& settings) noexcept {
    if (!settings_cached(settings)) cache_settings(settings);
    if (runs_steady(settings)) return steady_parts(left, right, settings);
    return changing_parts(left, right, settings);
}

std::pair<float, float> ReverbFx::process(float left, float right, const FxSettings& settings) noexcept {
    if (!settings_cached(settings)) cache_settings(settings);
    const float mix = settings.reverb_mix;
    const auto [acc_l, acc_r] =
        runs_steady(settings) ? steady_parts(left, right, settings) : changing_parts(left, right, settings);

    // Mid and side scaling: with wet inputs 0.8 and 0.4 at width 0.5, mid is 0.6, side 0.1 and the
    // lift 1.1, giving 0.77 and 0.55. Width 0 leaves the same mid signal on both sides.
    const float width = settings_cache.width;
    const float mid = (acc_r + acc_l) * 0.5f;
    const float side = (acc_l - acc_r) * 0.5f * width;
    const float k = settings_cache.lift;
    const float wet_l = (mid + side) * k;
    const float wet_r = (mid - side) * k;
    return {(wet_l - left) * mix + left, (wet_r - right) * mix + right};
}

}  // namespace dorvik::effects
