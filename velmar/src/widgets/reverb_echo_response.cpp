#include "velmar/src/widgets/reverb_echo_response.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/fx_settings.h"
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

}  // namespace

ReverbEchoKey reverb_echo_key(float size, float damp, float width, float predelay_seconds, std::uint8_t type) {
    return {step_of(size), step_of(damp), step_of(width), saturating_u32(1000.0f * predelay_seconds), type};
}

EchoBins simulate_reverb_echo(const ReverbEchoKey& key) {
    dorvik::effects::ReverbFx reverb(echo_rate);
    // From the key, not the caller's exact value, so that the pattern is a function of its key.
    reverb.set_predelay(static_cast<float>(key.predelay_ms) / 1000.0f);
    dorvik::effects::FxSettings settings;
    settings.reverb_size = unit_of(key.size_step);
    settings.reverb_damp = unit_of(key.damp_step);
    settings.reverb_width = unit_of(key.width_step);
    settings.reverb_mix = 1.0f;  // wet only: the dry click is no echo
    settings.reverb_type = static_cast<std::uint8_t>(std::min<std::uint32_t>(key.type, 255));

    EchoBins bins{};
    const auto samples = static_cast<std::size_t>(echo_rate * echo_seconds);
    for (std::size_t n = 0; n < samples; ++n) {
        const float click = n == 0 ? 1.0f : 0.0f;
        const auto [left, right] = reverb.process(click, click, settings);
        EchoPeak& bin = bins[n / echo_bin_samples];
        // A value that is not a number fails the comparison and leaves the bin as it was.
        if (std::fabs(left) > bin.left) bin.left = std::fabs(left);
        if (std::fabs(right) > bin.right) bin.right = std::fabs(right);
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
