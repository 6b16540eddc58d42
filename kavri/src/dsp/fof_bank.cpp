#include "kavri/src/dsp/fof_bank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "kavri/src/dsp/simd4.h"

namespace kavri::dsp {

namespace {
constexpr float pi = std::numbers::pi_v<float>;
}  // namespace

void FofBank::clear() noexcept {
    // An idle slot must add nothing when its group of four runs for a neighbour.
    elapsed.fill(0);
    total.fill(0);
    amplitude.fill(0.0f);
    osc_re.fill(0.0f);
    osc_im.fill(0.0f);
    // Idle lanes still run beside busy ones; a rotation left from a cut-off grain would let their
    // envelope grow without bound over hours.
    env_cos.fill(0.5f);
    env_sin.fill(0.0f);
    step_cos.fill(1.0f);
    step_sin.fill(0.0f);
    busy_groups = 0;
}

std::size_t FofBank::active_count() const noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < grains_per_bank; ++i) n += active(i) ? 1 : 0;
    return n;
}

std::size_t oldest_grain_slot(const FofBank& bank) noexcept {
    std::size_t best = 0;
    for (std::size_t i = 1; i < grains_per_bank; ++i) {
        if (bank.elapsed[i] >= bank.elapsed[best]) best = i;
    }
    return best;
}

std::size_t FofBank::start(const FofGrainStart& grain, float sample_rate) noexcept {
    std::size_t slot = grains_per_bank;
    for (std::size_t i = 0; i < grains_per_bank; ++i) {
        if (!active(i)) {
            slot = i;
            break;
        }
    }
    // A full bank overwrites its oldest grain without a fade.
    if (slot == grains_per_bank) slot = oldest_grain_slot(*this);

    const float f = grain.offset;
    const float omega = 2.0f * pi * grain.frequency / sample_rate;
    const float r = std::exp(-pi * grain.bandwidth / sample_rate);
    const float rf = std::pow(r, f);
    const auto attack_len = static_cast<float>(grain.attack);
    const auto release_len = static_cast<float>(grain.release);

    elapsed[slot] = 0;
    total[slot] = grain.total;
    attack[slot] = grain.attack;
    release_start[slot] = grain.release_start;
    next_event[slot] = grain.attack;
    amplitude[slot] = grain.amplitude;
    const float a = grain.amplitude * rf;
    osc_re[slot] = a * std::cos(omega * f);
    osc_im[slot] = a * std::sin(omega * f);
    rot_re[slot] = r * std::cos(omega);
    rot_im[slot] = r * std::sin(omega);
    env_cos[slot] = -0.5f * std::cos(pi * f / attack_len);
    env_sin[slot] = -0.5f * std::sin(pi * f / attack_len);
    step_cos[slot] = std::cos(pi / attack_len);
    step_sin[slot] = std::sin(pi / attack_len);
    release_step_cos[slot] = std::cos(pi / release_len);
    release_step_sin[slot] = std::sin(pi / release_len);
    release_start_cos[slot] = 0.5f * std::cos(pi * f / release_len);
    release_start_sin[slot] = 0.5f * std::sin(pi * f / release_len);
    busy_groups = static_cast<std::uint8_t>(busy_groups | (1U << (slot / 4)));
    return slot;
}

// Runs after the sample in which `slot` reached its new elapsed count.
void FofBank::phase_event(std::size_t slot) noexcept {
    const std::uint32_t n = elapsed[slot];
    if (n == total[slot]) {  // ended: silent and inert until the slot is reused
        amplitude[slot] = 0.0f;
        osc_re[slot] = osc_im[slot] = 0.0f;
        env_cos[slot] = 0.5f;
        env_sin[slot] = 0.0f;
        step_cos[slot] = 1.0f;
        step_sin[slot] = 0.0f;
        return;
    }
    if (n == attack[slot]) {  // hold at 1
        env_cos[slot] = 0.5f;
        env_sin[slot] = 0.0f;
        step_cos[slot] = 1.0f;
        step_sin[slot] = 0.0f;
        next_event[slot] = release_start[slot];
    }
    if (n == release_start[slot]) {
        env_cos[slot] = release_start_cos[slot];
        env_sin[slot] = release_start_sin[slot];
        step_cos[slot] = release_step_cos[slot];
        step_sin[slot] = release_step_sin[slot];
        next_event[slot] = total[slot];
    }
}

float FofBank::render() noexcept {
    f32x4 acc{};
    accumulate(acc);
    return (acc[0] + acc[2]) + (acc[1] + acc[3]);
}

float render_banks(std::array<FofBank, formant_count>& banks) noexcept {
    f32x4 acc{};
    for (FofBank& bank : banks) bank.accumulate(acc);
    return (acc[0] + acc[2]) + (acc[1] + acc[3]);
}

void FofBank::accumulate(f32x4& acc) noexcept {
    if (busy_groups == 0) return;
    const f32x4 half = f32x4{} + 0.5f;
    unsigned still_busy = 0;
    for (unsigned pending = busy_groups; pending != 0; pending &= pending - 1) {
        const auto g = static_cast<std::size_t>(std::countr_zero(pending));
        const unsigned group = 1U << g;
        const std::size_t i = 4 * g;
        // Counts never exceed max_event_count, so they compare correctly as signed lanes.
        const auto n = load4<i32x4>(&elapsed[i]);
        const auto end = load4<i32x4>(&total[i]);
        const auto ec = load4<f32x4>(&env_cos[i]);
        const auto es = load4<f32x4>(&env_sin[i]);
        const auto sc = load4<f32x4>(&step_cos[i]);
        const auto ss = load4<f32x4>(&step_sin[i]);
        const auto zr = load4<f32x4>(&osc_re[i]);
        const auto zi = load4<f32x4>(&osc_im[i]);
        const auto rr = load4<f32x4>(&rot_re[i]);
        const auto ri = load4<f32x4>(&rot_im[i]);

        acc += (half + ec) * zi;
        store4(&env_cos[i], ec * sc - es * ss);
        store4(&env_sin[i], ec * ss + es * sc);
        store4(&osc_re[i], zr * rr - zi * ri);
        store4(&osc_im[i], zr * ri + zi * rr);

        const auto on = n < end;  // all bits set in an active lane
        const i32x4 next = n - on;
        store4(&elapsed[i], next);
        const auto events = on & (next == load4<i32x4>(&next_event[i]));
        if (any_lane(events)) {
            for (std::size_t j = 0; j < 4; ++j) {
                if (events[j] != 0) phase_event(i + j);
            }
        }
        // A group whose last grain just ended runs once more, adding exact zeros.
        if (any_lane(on)) still_busy |= group;
    }
    busy_groups = static_cast<std::uint8_t>(still_busy);
}

std::array<float, formant_count> fof_grain_params(const FormantSet& formants, float f0, float attack_time) noexcept {
    std::array<float, formant_count> gain{};
    std::array<float, formant_count> area{};
    float power = 0.0f;
    float gain_power = 0.0f;
    const float beta = pi / std::max(0.000001f, attack_time);
    for (std::size_t k = 0; k < formant_count; ++k) {
        const Formant& fm = formants.formants[k];
        gain[k] = fm.level > -60.0f ? std::pow(10.0f, fm.level / 20.0f) : 0.0f;
        const float alpha = pi * fm.bandwidth;
        const float decay = std::exp(-alpha * attack_time);
        const float decay2 = decay * decay;
        // The envelope (raised-cosine attack, then 1) times e^(-αt), and its square times e^(-2αt),
        // integrated over 0 ... ∞.
        area[k] =
            0.5f * ((1.0f - decay) / alpha - alpha * (1.0f + decay) / (alpha * alpha + beta * beta)) + decay / alpha;
        const float energy =
            0.25f * (1.5f * (1.0f - decay2) / (2.0f * alpha) -
                     2.0f * (1.0f + decay2) * 2.0f * alpha / (beta * beta + 4.0f * alpha * alpha) +
                     0.5f * (1.0f - decay2) * 2.0f * alpha / (4.0f * beta * beta + 4.0f * alpha * alpha)) +
            decay2 / (2.0f * alpha);
        const float g2 = gain[k] * gain[k];
        if (g2 > 0.0f) power += g2 * energy / (area[k] * area[k]);
        gain_power += g2;
    }
    std::array<float, formant_count> amplitude{};
    if (!(power > 0.0f)) return amplitude;
    const float scale = std::sqrt(gain_power / (2.0f * pi * std::clamp(f0, 20.0f, 400.0f) * power));
    for (std::size_t k = 0; k < formant_count; ++k) {
        const float a = std::min(4.0f, gain[k] * scale / area[k]);
        // A degenerate formant (no bandwidth) must not poison the grain sum.
        amplitude[k] = std::isfinite(a) ? a : 0.0f;
    }
    return amplitude;
}

}  // namespace kavri::dsp
