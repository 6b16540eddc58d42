#include "kavri/src/dsp/fof_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  alignas(32) std::array<float, grains_per_bank> out{};
  std::uint32_t still_live = 0;
  // Branch-free on purpose: every grain takes the same path, masked by its phase.
  for (std::size_t i = 0; i < grains_per_bank; ++i) {
    const std::uint32_t n = elapsed[i];
    const bool on = n < total[i];
    const bool release_begins = n == release_start[i];
    const bool in_attack = n < attack[i];
    const bool in_release = n >= release_start[i];

    const float ec = release_begins ? release_start_cos[i] : env_cos[i];
    const float es = release_begins ? release_start_sin[i] : env_sin[i];
    const float sc = release_begins ? release_step_cos[i] : step_cos[i];
    const float ss = release_begins ? release_step_sin[i] : step_sin[i];
    const float env = in_attack ? 0.5f * (1.0f - ec) : (in_release ? 0.5f * (1.0f + ec) : 1.0f);
    const bool rotates = in_attack || in_release;
    env_cos[i] = rotates ? ec * sc - es * ss : ec;
    env_sin[i] = rotates ? ec * ss + es * sc : es;
    step_cos[i] = sc;
    step_sin[i] = ss;

    const float zr = osc_re[i];
    const float zi = osc_im[i];
    out[i] = on ? env * amplitude[i] * zi : 0.0f;
    osc_re[i] = on ? zr * rot_re[i] - zi * rot_im[i] : zr;
    osc_im[i] = on ? zr * rot_im[i] + zi * rot_re[i] : zi;
    const std::uint32_t next = on ? n + 1 : n;
    elapsed[i] = next;
    still_live += next < total[i] ? 1U : 0U;
  }
  for (std::size_t i = 0; i < grains_per_bank; i += lanes.size()) {
    for (std::size_t j = 0; j < lanes.size(); ++j) lanes[j] += out[i + j];
  }
  live = still_live;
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
