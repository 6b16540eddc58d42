#include "kavri/src/dsp/fof_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kavri/src/dsp/simd4.h"

namespace kavri::dsp {

namespace {
constexpr float pi = std::numbers::pi_v<float>;
}  // namespace

void FofBank::clear() noexcept {
  elapsed.fill(0);
  total.fill(0);
  live = 0;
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
  amplitude[slot] = grain.amplitude;
  osc_re[slot] = rf * std::cos(omega * f);
  osc_im[slot] = rf * std::sin(omega * f);
  rot_re[slot] = r * std::cos(omega);
  rot_im[slot] = r * std::sin(omega);
  env_cos[slot] = std::cos(pi * f / attack_len);
  env_sin[slot] = std::sin(pi * f / attack_len);
  step_cos[slot] = std::cos(pi / attack_len);
  step_sin[slot] = std::sin(pi / attack_len);
  release_step_cos[slot] = std::cos(pi / release_len);
  release_step_sin[slot] = std::sin(pi / release_len);
  release_start_cos[slot] = std::cos(pi * f / release_len);
  release_start_sin[slot] = std::sin(pi * f / release_len);
  live = std::min<std::uint32_t>(live + 1, grains_per_bank);
  return slot;
}

void FofBank::render(std::array<float, 8>& lanes) noexcept {
  if (live == 0) return;
  const f32x4 zero{};
  const f32x4 one = zero + 1.0f;
  const f32x4 half = zero + 0.5f;
  const u32x4 none{};
  const u32x4 step = none + 1U;
  std::array<f32x4, 2> acc{};
  u32x4 still_live{};
  // Every grain takes the same path, selected by its phase, four at a time.
  for (std::size_t i = 0; i < grains_per_bank; i += 4) {
    const auto n = load4<u32x4>(&elapsed[i]);
    const auto end = load4<u32x4>(&total[i]);
    const auto rel = load4<u32x4>(&release_start[i]);
    const auto on = n < end;
    const auto release_begins = n == rel;
    const auto in_attack = n < load4<u32x4>(&attack[i]);
    const auto in_release = n >= rel;

    // At the release start the phasor and its step switch to the release's own.
    const f32x4 ec = release_begins ? load4<f32x4>(&release_start_cos[i]) : load4<f32x4>(&env_cos[i]);
    const f32x4 es = release_begins ? load4<f32x4>(&release_start_sin[i]) : load4<f32x4>(&env_sin[i]);
    const f32x4 sc = release_begins ? load4<f32x4>(&release_step_cos[i]) : load4<f32x4>(&step_cos[i]);
    const f32x4 ss = release_begins ? load4<f32x4>(&release_step_sin[i]) : load4<f32x4>(&step_sin[i]);
    f32x4 env = in_release ? half * (one + ec) : one;
    env = in_attack ? half * (one - ec) : env;
    const auto rotates = in_attack | in_release;
    store4(&env_cos[i], rotates ? ec * sc - es * ss : ec);
    store4(&env_sin[i], rotates ? ec * ss + es * sc : es);
    store4(&step_cos[i], sc);
    store4(&step_sin[i], ss);

    const auto zr = load4<f32x4>(&osc_re[i]);
    const auto zi = load4<f32x4>(&osc_im[i]);
    const auto rr = load4<f32x4>(&rot_re[i]);
    const auto ri = load4<f32x4>(&rot_im[i]);
    acc[(i / 4) % 2] += on ? env * load4<f32x4>(&amplitude[i]) * zi : zero;
    const u32x4 next = n + (on ? step : none);
    store4(&elapsed[i], next);
    // An ended grain's oscillator is zeroed so the idle state never decays into denormals.
    const auto stays = next < end;
    store4(&osc_re[i], stays ? zr * rr - zi * ri : zero);
    store4(&osc_im[i], stays ? zr * ri + zi * rr : zero);
    still_live += stays ? step : none;
  }
  for (std::size_t j = 0; j < 4; ++j) {
    lanes[j] += acc[0][j];
    lanes[j + 4] += acc[1][j];
  }
  live = still_live[0] + still_live[1] + still_live[2] + still_live[3];
}

std::array<float, formant_count> fof_grain_params(const FormantSet& formants, float f0,
                                                  float attack_time) noexcept {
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
    area[k] = 0.5f * ((1.0f - decay) / alpha - alpha * (1.0f + decay) / (alpha * alpha + beta * beta)) +
              decay / alpha;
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
  const float scale =
      std::sqrt(gain_power / (2.0f * pi * std::clamp(f0, 20.0f, 400.0f) * power));
  for (std::size_t k = 0; k < formant_count; ++k) {
    const float a = std::min(4.0f, gain[k] * scale / area[k]);
    // A degenerate formant (no bandwidth) must not poison the grain sum.
    amplitude[k] = std::isfinite(a) ? a : 0.0f;
  }
  return amplitude;
}

}  // namespace kavri::dsp
