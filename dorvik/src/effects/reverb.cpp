#include "dorvik/src/effects/reverb.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

// Below this a faded-out part counts as silent.
constexpr float kQuietLevel = 1e-5f;
// Size and damping moves smaller than this do not retune.
constexpr float kRetuneThreshold = 1e-4f;

float clamp01_or(float value, float fallback) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

}  // namespace

std::uint64_t reverb_predelay_length(float sample_rate) {
    const std::uint64_t n = reverb_saturating_count(std::trunc(0.25f * sample_rate)) + 8;
    return n < 3 ? 2 : n;
}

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

void ReverbFx::reset() noexcept {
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
    if (predelay_fade >= 1.0f && predelay_target != predelay_current) {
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

std::pair<float, float> ReverbFx::process_parts(float left, float right, const FxSettings& settings) noexcept {
    const float size_target = clamp01_or(settings.reverb_size, smoothed_size);
    const float damp_target = clamp01_or(settings.reverb_damp, smoothed_damp);
    // A type the enumeration does not have counts as its first value, Room.
    const std::size_t type = settings.reverb_type <= 2 ? settings.reverb_type : 0;

    const float xl = std::isfinite(left) ? left : 0.0f;
    const float xr = std::isfinite(right) ? right : 0.0f;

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

    for (std::size_t part = 0; part < 3; ++part) {
        const float target = part == type ? 1.0f : 0.0f;
        weights[part] = ramp_toward(weights[part], target, type_step);
    }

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

    if (++retune_count > 31) {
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

    const auto [pl, pr] = advance_predelay(xl, xr);

    float acc_l = 0.0f;
    float acc_r = 0.0f;
    for (std::size_t part = 0; part < 3; ++part) {
        if (!active[part]) continue;
        const float w = weights[part];
        std::pair<float, float> out;
        switch (part) {
        case 0: out = room.process(0.5f * (pl * w + pr * w)); break;
        case 1: out = hall.process(pl * w, pr * w); break;
        default: out = plate.process(0.5f * (pl * w + pr * w)); break;
        }
        if (part != type && w == 0.0f && std::fabs(out.first) + std::fabs(out.second) < kQuietLevel) {
            if (++quiet_counts[part] >= quiet_limit) active[part] = false;
        } else {
            quiet_counts[part] = 0;
        }
        acc_l += out.first;
        acc_r += out.second;
    }
    return {acc_l, acc_r};
}

std::pair<float, float> ReverbFx::process(float left, float right, const FxSettings& settings) noexcept {
    const float width = std::isfinite(settings.reverb_width) ? std::clamp(settings.reverb_width, 0.0f, 1.0f) : 1.0f;
    const float mix = settings.reverb_mix;
    const auto [acc_l, acc_r] = process_parts(left, right, settings);

    const float mid = (acc_r + acc_l) * 0.5f;
    const float side = (acc_l - acc_r) * 0.5f * width;
    // Narrowing loses the side energy; the 20 % lift at width 0 compensates in loudness.
    const float k = (1.0f - width) * 0.2f + 1.0f;
    const float wet_l = (mid + side) * k;
    const float wet_r = (mid - side) * k;
    return {(wet_l - left) * mix + left, (wet_r - right) * mix + right};
}

}  // namespace dorvik::effects
