/*
 * Renders the FOF grains of a voice as rotating phasors, one lane to a grain. start() fills a lane
 * of the shaped pack; render() sums and turns the lanes, then moves the clock, and when the clock
 * meets the soonest phase change run_events() sends grains to the held pack, back for their
 * release, or out. A slot and its lane refer to each other, so a move between packs has to update
 * both sides. fof_grain_params() stands apart: it computes peak amplitudes from formant settings
 * and touches no bank.
 */
#include "kavri/src/dsp/fof_bank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "dorvik/src/lanes/vector.h"

namespace kavri::dsp {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr std::uint32_t all_slots = 0xFFFF'FFFFU;

}  // namespace

void FofBanks::clear() noexcept {
    // Lanes past the packs' ends run beside busy ones: they must add nothing and stay put.
    for (Lanes* lanes : {&shaped_, &held_}) {
        lanes->osc_re.fill(0.0f);
        lanes->osc_im.fill(0.0f);
        lanes->rot_re.fill(0.0f);
        lanes->rot_im.fill(0.0f);
        lanes->count = 0;
    }
    // An envelope of 1/2 + 1/2 turned by the identity rotation: an unused lane keeps this state
    // however often it is run.
    env_.cos.fill(0.5f);
    env_.sin.fill(0.0f);
    env_.step_cos.fill(1.0f);
    env_.step_sin.fill(0.0f);
    for (Slot& slot : slots_) slot = Slot{};
    busy_.fill(0);
    clock_ = 0;
    next_event_ = 0;
    any_event_ = false;
}

std::size_t FofBanks::active_count(std::size_t formant) const noexcept {
    return formant < formant_count ? static_cast<std::size_t>(std::popcount(busy_[formant])) : 0;
}

std::size_t FofBanks::lanes_run() const noexcept {
    const auto groups = [](std::size_t n) { return (n + 3) / 4 * 4; };
    return groups(shaped_.count) + groups(held_.count);
}

FofGrainView FofBanks::grain(std::size_t formant, std::size_t slot) const noexcept {
    if (!active(formant, slot)) return {};
    const Slot& g = slots_[formant * grains_per_bank + slot];
    // The unsigned difference stays right when the clock wraps past 2^32 during a grain.
    return {true, clock_ - g.started, g.total, g.attack, g.release_start, g.amplitude};
}

std::size_t oldest_grain_slot(const std::array<std::uint32_t, grains_per_bank>& elapsed) noexcept {
    std::size_t best = 0;
    for (std::size_t i = 1; i < grains_per_bank; ++i) {
        if (elapsed[i] >= elapsed[best]) best = i;
    }
    return best;
}

std::size_t FofBanks::start(std::size_t formant, const FofGrainStart& grain, float sample_rate) noexcept {
    if (formant >= formant_count) return grains_per_bank;

    std::size_t slot = 0;
    if (busy_[formant] != all_slots) {
        // Counting the trailing ones finds the lowest idle slot: busy bits 1011 give slot 2.
        slot = static_cast<std::size_t>(std::countr_one(busy_[formant]));
    } else {
        // A full bank overwrites its oldest grain without a fade.
        std::array<std::uint32_t, grains_per_bank> elapsed{};
        for (std::size_t i = 0; i < grains_per_bank; ++i) {
            elapsed[i] = clock_ - slots_[formant * grains_per_bank + i].started;
        }
        slot = oldest_grain_slot(elapsed);
        remove(formant * grains_per_bank + slot);
    }
    const std::size_t id = formant * grains_per_bank + slot;

    const float f = grain.offset;
    const float omega = 2.0f * pi * grain.frequency / sample_rate;
    // The decay of one sample: a bandwidth of 100 Hz at 48 kHz gives about 0.9935. The grain began
    // f samples before this one, so its amplitude starts at r^f and its phase at omega · f.
    const float r = std::exp(-pi * grain.bandwidth / sample_rate);
    const float rf = std::pow(r, f);
    const auto attack_len = static_cast<float>(grain.attack);
    const auto release_len = static_cast<float>(grain.release);
    const float a = grain.amplitude * rf;

    Slot& g = slots_[id];
    g.started = clock_;
    // The attack must be at least 1, because render() moves the clock before it looks for events
    // and would pass one set for the current clock. Later events follow in the order attack,
    // release_start, total, so the counts must not decrease in that order.
    g.next_event = clock_ + grain.attack;
    g.total = grain.total;
    g.attack = grain.attack;
    g.release_start = grain.release_start;
    g.amplitude = grain.amplitude;
    // The release phasor is worked out here and kept in the slot, so that the phase change itself
    // only copies values.
    g.release_step_cos = std::cos(pi / release_len);
    g.release_step_sin = std::sin(pi / release_len);
    g.release_start_cos = 0.5f * std::cos(pi * f / release_len);
    g.release_start_sin = 0.5f * std::sin(pi * f / release_len);
    // The negated cosine makes the envelope 1/2 - cos(π(n + f) / attack) / 2. With an attack of 4
    // and f = 0 the samples get 0, 0.146, 0.5 and 0.854, and the envelope would reach 1 at n = 4,
    // where the phase event takes over.
    add_shaped(id, {a * std::cos(omega * f), a * std::sin(omega * f), r * std::cos(omega), r * std::sin(omega),
                    -0.5f * std::cos(pi * f / attack_len), -0.5f * std::sin(pi * f / attack_len),
                    std::cos(pi / attack_len), std::sin(pi / attack_len)});
    busy_[formant] |= 1U << slot;
    // Distances from the clock are compared, not clock values, so the order holds across a wrap of
    // the clock.
    if (!any_event_ || g.next_event - clock_ < next_event_ - clock_) next_event_ = g.next_event;
    any_event_ = true;
    return slot;
}

void FofBanks::add_shaped(std::size_t id, const std::array<float, 8>& v) noexcept {
    const std::size_t lane = shaped_.count++;
    shaped_.osc_re[lane] = v[0];
    shaped_.osc_im[lane] = v[1];
    shaped_.rot_re[lane] = v[2];
    shaped_.rot_im[lane] = v[3];
    env_.cos[lane] = v[4];
    env_.sin[lane] = v[5];
    env_.step_cos[lane] = v[6];
    env_.step_sin[lane] = v[7];
    // With five banks of 32 the ids and lanes end at 159, which fits eight bits and leaves 255
    // free for no_lane.
    shaped_.grain[lane] = static_cast<std::uint8_t>(id);
    slots_[id].held = false;
    slots_[id].lane = static_cast<std::uint8_t>(lane);
}

// Takes the grain's lane out of its pack: the pack's last lane moves into the hole, and the lane
// it leaves becomes inert.
void FofBanks::remove(std::size_t id) noexcept {
    Slot& g = slots_[id];
    // The held flag picks the pack, so callers may change it only after this call. The busy bit is
    // left to them as well.
    Lanes& pack = g.held ? held_ : shaped_;
    const std::size_t hole = g.lane;
    const std::size_t last = --pack.count;
    if (hole != last) {
        pack.osc_re[hole] = pack.osc_re[last];
        pack.osc_im[hole] = pack.osc_im[last];
        pack.rot_re[hole] = pack.rot_re[last];
        pack.rot_im[hole] = pack.rot_im[last];
        pack.grain[hole] = pack.grain[last];
        // The grain that was moved must learn its new lane, or its next phase change would act on
        // another grain.
        slots_[pack.grain[hole]].lane = static_cast<std::uint8_t>(hole);
        if (!g.held) {
            env_.cos[hole] = env_.cos[last];
            env_.sin[hole] = env_.sin[last];
            env_.step_cos[hole] = env_.step_cos[last];
            env_.step_sin[hole] = env_.step_sin[last];
        }
    }
    pack.osc_re[last] = pack.osc_im[last] = 0.0f;
    pack.rot_re[last] = pack.rot_im[last] = 0.0f;
    if (!g.held) {
        env_.cos[last] = 0.5f;
        env_.sin[last] = 0.0f;
        env_.step_cos[last] = 1.0f;
        env_.step_sin[last] = 0.0f;
    }
    g.lane = no_lane;
}

void FofBanks::move_to_held(std::size_t id) noexcept {
    const std::size_t from = slots_[id].lane;
    const std::size_t lane = held_.count++;
    held_.osc_re[lane] = shaped_.osc_re[from];
    held_.osc_im[lane] = shaped_.osc_im[from];
    held_.rot_re[lane] = shaped_.rot_re[from];
    held_.rot_im[lane] = shaped_.rot_im[from];
    held_.grain[lane] = static_cast<std::uint8_t>(id);
    // Must follow the copies, since it overwrites or zeroes the old lane, and precede the change
    // of `held`, which still has to name the shaped pack here.
    remove(id);
    slots_[id].held = true;
    slots_[id].lane = static_cast<std::uint8_t>(lane);
}

void FofBanks::move_to_shaped(std::size_t id) noexcept {
    const std::size_t from = slots_[id].lane;
    const Slot& g = slots_[id];
    // The oscillator carries on from its current state, while the envelope starts the release at
    // phase f. The copy is needed because remove() clears the held lane.
    const std::array<float, 8> values{held_.osc_re[from],  held_.osc_im[from],  held_.rot_re[from], held_.rot_im[from],
                                      g.release_start_cos, g.release_start_sin, g.release_step_cos, g.release_step_sin};
    remove(id);
    add_shaped(id, values);
}

// Runs after the sample in which the grain reached its new elapsed count.
void FofBanks::phase_event(std::size_t id) noexcept {
    Slot& g = slots_[id];
    // With attack 10, release_start 30 and total 40, the grain moves to the held pack at n = 10,
    // returns to the shaped pack at 30 and frees its slot at 40. If release_start is 10 too, the
    // hold is skipped and the release begins in the same lane.
    const std::uint32_t n = clock_ - g.started;
    if (n == g.total) {  // ended: the slot is free
        remove(id);
        busy_[id / grains_per_bank] &= ~(1U << (id % grains_per_bank));
        return;
    }
    if (n == g.attack && g.release_start != g.attack) {  // hold at 1: no envelope to run
        move_to_held(id);
        g.next_event = g.started + g.release_start;
        return;
    }
    if (n == g.release_start) {
        if (g.held) {
            move_to_shaped(id);
        } else {
            const std::size_t lane = g.lane;
            env_.cos[lane] = g.release_start_cos;
            env_.sin[lane] = g.release_start_sin;
            env_.step_cos[lane] = g.release_step_cos;
            env_.step_sin[lane] = g.release_step_sin;
        }
        g.next_event = g.started + g.total;
    }
}

void FofBanks::run_events() noexcept {
    bool any = false;
    std::uint32_t soonest = 0;
    for (std::size_t k = 0; k < formant_count; ++k) {
        // `pending` is a copy of the busy bits, so phase_event() may clear a bit during the walk;
        // each round drops the lowest bit set.
        for (std::uint32_t pending = busy_[k]; pending != 0; pending &= pending - 1) {
            const std::size_t id = k * grains_per_bank + static_cast<std::size_t>(std::countr_zero(pending));
            if (slots_[id].next_event == clock_) phase_event(id);
            // A grain that has just ended has no next event and must not count towards the soonest
            // one.
            if (((busy_[k] >> (id % grains_per_bank)) & 1U) == 0) continue;
            const std::uint32_t wait = slots_[id].next_event - clock_;
            if (!any || wait < soonest) soonest = wait;
            any = true;
        }
    }
    any_event_ = any;
    next_event_ = clock_ + soonest;
}

namespace {

using dorvik::lanes::f32x4;
using dorvik::lanes::f32x8;

using dorvik::lanes::load_into;
using dorvik::lanes::store;

// Lanes i ... i + 7 (or i + 3) of one shaped pack: adds this sample's value of each grain into
// `acc` and turns its envelope and oscillator on by one sample.
template <typename V>
void run_shaped(float* cos, float* sin, const float* step_cos, const float* step_sin, float* osc_re, float* osc_im,
                const float* rot_re, const float* rot_im, V& acc) noexcept {
    const V half = V{} + 0.5f;
    V ec, es, sc, ss, zr, zi, rr, ri;
    load_into(ec, cos);
    load_into(es, sin);
    load_into(sc, step_cos);
    load_into(ss, step_sin);
    load_into(zr, osc_re);
    load_into(zi, osc_im);
    load_into(rr, rot_re);
    load_into(ri, rot_im);
    // The imaginary part is the sine of the oscillator. It is read before the rotation, so a new
    // grain's first sample is its start state.
    acc += (half + ec) * zi;
    // A complex multiplication by the step. Both stores use the values loaded above, so the new
    // cosine cannot leak into the sine. The oscillator's step has length r, so the same product
    // also applies the decay.
    store(cos, V(ec * sc - es * ss));
    store(sin, V(ec * ss + es * sc));
    store(osc_re, V(zr * rr - zi * ri));
    store(osc_im, V(zr * ri + zi * rr));
}

// The same for the held pack, whose envelope is exactly 1.
template <typename V>
void run_held(float* osc_re, float* osc_im, const float* rot_re, const float* rot_im, V& acc) noexcept {
    V zr, zi, rr, ri;
    load_into(zr, osc_re);
    load_into(zi, osc_im);
    load_into(rr, rot_re);
    load_into(ri, rot_im);
    acc += zi;
    store(osc_re, V(zr * rr - zi * ri));
    store(osc_im, V(zr * ri + zi * rr));
}

// Whether the processor runs 256-bit vectors, asked once when the module loads (in plain code,
// not through the loader's resolvers, which the sanitizers do not survive).
const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

// Eight lanes at a time, then the last group of four a pack's count may leave. Inline, so that it
// takes the vectors of the version it is built into: where the processor has 256-bit vectors each
// eight take one instruction a step, elsewhere two. Both versions compute the same lanes in the
// same order, so every machine renders the same bits.
[[gnu::always_inline]] inline float FofBanks::run_lanes() noexcept {
    f32x8 acc8{};
    f32x4 acc4{};
    // Rounded up to whole groups of four: 9 grains run 12 lanes, one group of eight and one of
    // four. The extra lanes add zero only because clear() and remove() leave them inert.
    const std::size_t shaped = (shaped_.count + 3) / 4 * 4;
    std::size_t i = 0;
    for (; i + 8 <= shaped; i += 8) {
        run_shaped(&env_.cos[i], &env_.sin[i], &env_.step_cos[i], &env_.step_sin[i], &shaped_.osc_re[i],
                   &shaped_.osc_im[i], &shaped_.rot_re[i], &shaped_.rot_im[i], acc8);
    }
    if (i < shaped) {
        run_shaped(&env_.cos[i], &env_.sin[i], &env_.step_cos[i], &env_.step_sin[i], &shaped_.osc_re[i],
                   &shaped_.osc_im[i], &shaped_.rot_re[i], &shaped_.rot_im[i], acc4);
    }
    const std::size_t held = (held_.count + 3) / 4 * 4;
    for (i = 0; i + 8 <= held; i += 8)
        run_held(&held_.osc_re[i], &held_.osc_im[i], &held_.rot_re[i], &held_.rot_im[i], acc8);
    if (i < held) run_held(&held_.osc_re[i], &held_.osc_im[i], &held_.rot_re[i], &held_.rot_im[i], acc4);
    // The order of these additions is part of the result: float sums depend on it, so another
    // grouping would change the rendered bits.
    const f32x4 lanes = acc4 + (f32x4{acc8[0], acc8[1], acc8[2], acc8[3]} + f32x4{acc8[4], acc8[5], acc8[6], acc8[7]});
    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

// run_lanes() is inlined here and thus built for AVX2; a processor without it would fault on the
// instructions, so render() checks has_avx2 first.
__attribute__((target("avx2"))) float FofBanks::run_lanes_avx2() noexcept { return run_lanes(); }

float FofBanks::render() noexcept {
    const float sum = has_avx2 ? run_lanes_avx2() : run_lanes();
    ++clock_;
    // Events run after the sum, so a change takes effect from the next sample. A grain started at
    // clock 100 with an attack of 4 plays n = 0 ... 3, and its event runs as the clock reaches
    // 104. any_event_ guards against a stale next_event_ when no grain runs.
    if (any_event_ && next_event_ == clock_) run_events();
    return sum;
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
        // The decay rate per second, matching the per-sample r in start(). As the attack time
        // nears 0, the area below tends to 1/α and the energy to 1/(2α), a handy check when
        // changing the formulas.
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
    // With every formant at or below -60 dB the power stays 0, and the zeros returned avoid
    // dividing by it.
    if (!(power > 0.0f)) return amplitude;
    // Grains starting f0 times a second carry f0 · scale² · power in all, which this fixes at
    // gain_power / 2π. Going from 100 to 400 Hz therefore halves the amplitudes; outside 20 ...
    // 400 Hz the scale no longer follows the pitch.
    const float scale = std::sqrt(gain_power / (2.0f * pi * std::clamp(f0, 20.0f, 400.0f) * power));
    for (std::size_t k = 0; k < formant_count; ++k) {
        // Dividing by the area makes the spectral peak follow the gain, whatever the bandwidth,
        // until the limit of 4 applies.
        const float a = std::min(4.0f, gain[k] * scale / area[k]);
        // A degenerate formant (no bandwidth) must not poison the grain sum.
        amplitude[k] = std::isfinite(a) ? a : 0.0f;
    }
    return amplitude;
}

}  // namespace kavri::dsp
