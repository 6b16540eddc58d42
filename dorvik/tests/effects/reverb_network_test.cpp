// The three reverb networks on their own: lengths for a rate, tuning, impulse timing,
// clearing, and that nothing non-finite or subnormal survives in their state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dorvik/src/effects/reverb_hall.h"
#include "dorvik/src/effects/reverb_plate.h"
#include "dorvik/src/effects/reverb_room.h"

namespace dorvik::effects {
namespace {

using Lengths = std::vector<std::uint64_t>;

Lengths room_comb_lengths(const ReverbRoom& room) {
    Lengths out;
    for (const ReverbComb& c : room.combs) out.push_back(c.length);
    return out;
}

Lengths room_allpass_lengths(const ReverbRoom& room) {
    Lengths out;
    for (const RoomAllpass& a : room.allpasses) out.push_back(a.length);
    return out;
}

template <typename Taps>
Lengths tap_offsets(const Taps& taps) {
    Lengths out;
    for (const PlateTap& t : taps) out.push_back(t.offset);
    return out;
}

Lengths tank_lengths(const PlateTank& t) {
    return {t.allpass1.length, t.delay1_length, t.allpass2.length, t.delay2_length};
}

// std::isnormal is false for zero, so zero is let through separately; subnormals, infinities and
// NaN are refused.
bool is_zero_or_normal(float x) { return x == 0.0f || std::isnormal(x); }

bool line_is_clean(const DelayLine& line) {
    for (float x : line.samples) {
        if (!is_zero_or_normal(x)) return false;
    }
    return true;
}

// Reading the ages from 0 to size - 1 covers each slot once. The write position must be 0 too, so
// a buffer that merely decayed to zeros doesn't pass for a cleared one.
bool line_is_silent(const DelayLine& line) {
    for (std::uint64_t age = 0; age < line.size(); ++age) {
        if (line.at_age(age) != 0.0f) return false;
    }
    return line.write_pos == 0;
}

// The overloads let the reset and soak tests treat the three networks alike. A delay line added to
// a network has to be added to its overload, or those tests will not look at it.
template <typename Visit>
void for_each_line(ReverbRoom& room, Visit visit) {
    for (ReverbComb& c : room.combs) visit(c.line);
    for (RoomAllpass& a : room.allpasses) visit(a.line);
}
template <typename Visit>
void for_each_line(ReverbHall& hall, Visit visit) {
    for (DelayLine& l : hall.lines) visit(l);
    for (ReverbAllpass& a : hall.allpasses) visit(a.line);
}
template <typename Visit>
void for_each_line(ReverbPlate& plate, Visit visit) {
    for (ReverbAllpass& d : plate.diffusers) visit(d.line);
    for (PlateTank* t : {&plate.tank_a, &plate.tank_b}) {
        visit(t->allpass1.line);
        visit(t->delay1);
        visit(t->allpass2.line);
        visit(t->delay2);
    }
}

// Decay time that a loop's gain implies for its length.
float rt60_of(float gain, std::uint64_t length, float sr) {
    // One trip of the loop multiplies the signal by the gain, and a fall of 60 dB is a factor of
    // 0.001, so the time is -3 / log10(gain) trips of length / sr seconds. A gain of 0.5 over 1215
    // samples at 48000 gives about 0.25 s. The gain must lie between 0 and 1, since at 1 the
    // logarithm is 0.
    return -3.0f * static_cast<float>(length) / (sr * std::log10(gain));
}

// 1116 * 48000 / 44100 is 1214.69, which rounds to 1215. Results under 2 are raised to 2, and a
// NaN or negative rate ends at the same floor instead of becoming a huge length.
TEST(ReverbNetworkLengths, ScaledLengthRoundsAndHasAFloor) {
    EXPECT_EQ(reverb_scaled_length(1116, 48000.0f, 44100.0f), 1215u);
    EXPECT_EQ(reverb_scaled_length(0, 48000.0f, 44100.0f), 2u);
    EXPECT_EQ(reverb_scaled_length(1, 44100.0f, 44100.0f), 2u);
    EXPECT_EQ(reverb_scaled_length(3, 44100.0f, 44100.0f), 3u);
    EXPECT_EQ(reverb_scaled_length(100, std::numeric_limits<float>::quiet_NaN(), 44100.0f), 2u);
    EXPECT_EQ(reverb_scaled_length(100, -48000.0f, 44100.0f), 2u);
}

TEST(ReverbNetworkLengths, NextPrime) {
    const std::array<std::array<std::uint64_t, 2>, 8> cases{
        {{0, 2}, {2, 2}, {3, 3}, {4, 5}, {1843, 1847}, {2206, 2207}, {2450, 2459}, {2611, 2617}}};
    // A prime is returned unchanged, otherwise the next one up. The larger cases come from the
    // hall at 48000: its 1693 scales to 1842.7, rounds to 1843 and moves up to 1847.
    for (const auto& [n, p] : cases) EXPECT_EQ(reverb_next_prime(n), p) << n;
}

TEST(ReverbNetworkLengths, At44100TheTablesStandAndThePlateScales) {
    const ReverbRoom room(44100.0f);
    // The second eight combs are the first eight plus 23 samples, as 1116 and 1139 show, and the
    // allpasses are split the same way.
    EXPECT_EQ(room_comb_lengths(room), (Lengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617, 1139, 1211, 1300, 1379,
                                                1445, 1514, 1580, 1640}));
    EXPECT_EQ(room_allpass_lengths(room), (Lengths{556, 441, 341, 225, 579, 464, 364, 248}));
    for (const ReverbComb& c : room.combs) EXPECT_EQ(c.line.size(), c.length + 4);

    const ReverbHall hall(44100.0f);
    EXPECT_EQ(Lengths(hall.lengths.begin(), hall.lengths.end()),
              (Lengths{1201, 1361, 1559, 1693, 1873, 2027, 2251, 2399}));
    Lengths hall_ap;
    for (const ReverbAllpass& a : hall.allpasses) {
        hall_ap.push_back(a.length);
        EXPECT_FLOAT_EQ(a.gain, 0.6f);
    }
    EXPECT_EQ(hall_ap, (Lengths{210, 159, 562, 410, 233, 173, 541, 389}));

    const ReverbPlate plate(44100.0f);
    Lengths diffusers;
    for (const ReverbAllpass& d : plate.diffusers) diffusers.push_back(d.length);
    EXPECT_EQ(diffusers, (Lengths{210, 159, 562, 410}));
    EXPECT_EQ(tank_lengths(plate.tank_a), (Lengths{996, 6598, 2667, 5512}));
    EXPECT_EQ(tank_lengths(plate.tank_b), (Lengths{1345, 6249, 3936, 4687}));
    EXPECT_EQ(tap_offsets(plate.taps_left), (Lengths{394, 4407, 2835, 2958, 2949, 277, 1580}));
    EXPECT_EQ(tap_offsets(plate.taps_right), (Lengths{523, 5375, 1820, 3961, 3128, 496, 179}));
    // The next whole number up, 24, is the X in the buffer sizes below.
    EXPECT_NEAR(plate.excursion, 23.71f, 0.005f);
    // allpass1 holds L + X + 6 with X = 24; the other buffers L + 4.
    EXPECT_EQ(plate.tank_a.allpass1.line.size(), 996u + 24u + 6u);
    EXPECT_EQ(plate.tank_b.allpass1.line.size(), 1345u + 24u + 6u);
    EXPECT_EQ(plate.tank_a.delay1.size(), 6598u + 4u);
    EXPECT_FLOAT_EQ(plate.tank_a.allpass1.gain, -0.7f);
    EXPECT_FLOAT_EQ(plate.tank_a.allpass2.gain, 0.5f);
}

TEST(ReverbNetworkLengths, At48000) {
    const ReverbRoom room(48000.0f);
    // Each length is scaled from its own table entry: 1139 becomes 1240, which is not the same as
    // adding 23 to the scaled 1215.
    EXPECT_EQ(room_comb_lengths(room), (Lengths{1215, 1293, 1390, 1476, 1548, 1623, 1695, 1760, 1240, 1318, 1415, 1501,
                                                1573, 1648, 1720, 1785}));
    EXPECT_EQ(room_allpass_lengths(room), (Lengths{605, 480, 371, 245, 630, 505, 396, 270}));

    const ReverbHall hall(48000.0f);
    const Lengths primes{1307, 1481, 1697, 1847, 2039, 2207, 2459, 2617};
    EXPECT_EQ(Lengths(hall.lengths.begin(), hall.lengths.end()), primes);
    EXPECT_EQ(reverb_hall_extra(48000.0f), 17u);
    // The slots beyond the prime length are room for the modulated read, which reaches further
    // back than the length itself.
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(hall.lines[k].size(), primes[k] + 17);
    Lengths hall_ap;
    for (const ReverbAllpass& a : hall.allpasses) hall_ap.push_back(a.length);
    EXPECT_EQ(hall_ap, (Lengths{229, 173, 612, 446, 254, 188, 589, 423}));
}

TEST(ReverbNetworkLengths, ModulatedReadsStayInsideTheirBuffers) {
    for (float sr : {8000.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f}) {
        const ReverbHall hall(sr);
        for (std::size_t k = 0; k < 8; ++k) {
            // The read swings around length - 1 by up to the depth, and stopping at size - 3
            // leaves two older slots for interpolation. At 48000 a line has its length plus 17
            // slots, so the depth may be at most 15.
            const float largest = static_cast<float>(hall.lengths[k] - 1) + hall.depth;
            EXPECT_LE(largest, static_cast<float>(hall.lines[k].size() - 3)) << sr;
        }
        const ReverbPlate plate(sr);
        for (const PlateTank* t : {&plate.tank_a, &plate.tank_b}) {
            // For tank_a at 44100 this is 995 + 23.71 = 1018.71, under the limit of 1026 - 3 =
            // 1023.
            const float largest = static_cast<float>(t->allpass1.length - 1) + plate.excursion;
            EXPECT_LE(largest, static_cast<float>(t->allpass1.line.size() - 3)) << sr;
            // The swing goes both ways, so the newest end needs a bound as well: the read must
            // stay at least one sample back.
            EXPECT_GE(static_cast<float>(t->allpass1.length - 1) - plate.excursion, 1.0f) << sr;
        }
    }
}

TEST(ReverbNetworkTuning, At48000WithSizeAndDampHalf) {
    const float sr = 48000.0f;
    ReverbRoom room(sr);
    room.tune(0.5f, 0.5f, sr);
    EXPECT_NEAR(rt60_of(room.coeffs[0].gain, room.combs[0].length, sr), 1.238f, 0.002f);
    EXPECT_NEAR(room.coeffs[0].damping_coeff, 0.5569f, 0.0005f);
    // The fourth power of the gain is four times the loss in decibels per trip, so the high end
    // dies away in a quarter of the time.
    EXPECT_FLOAT_EQ(room.coeffs[3].high_gain, std::pow(room.coeffs[3].gain, 4.0f));
    EXPECT_NEAR(room.wet_gain, 0.0372f, 0.0005f);

    ReverbHall hall(sr);
    hall.tune(0.5f, 0.5f, sr);
    EXPECT_NEAR(rt60_of(hall.coeffs[5].gain, hall.lengths[5], sr), 3.464f, 0.005f);
    EXPECT_NEAR(hall.coeffs[0].damping_coeff, 0.5569f, 0.0005f);
    EXPECT_NEAR(hall.wet_gain, 0.912f, 0.005f);

    ReverbPlate plate(sr);
    plate.tune(0.5f, 0.5f, sr);
    EXPECT_NEAR(plate.wet_gain, 0.763f, 0.001f);
    EXPECT_NEAR(plate.coeffs.damping_coeff, 0.5569f, 0.0005f);
    // g = 10^(-0.6039 / RT60) with RT60 = 2.530 s.
    EXPECT_NEAR(plate.decay, std::pow(10.0f, -0.60390586f / 2.530f), 1e-4f);
    EXPECT_FLOAT_EQ(plate.coeffs.gain, plate.decay);
    EXPECT_NEAR(plate.coeffs.high_gain, std::pow(plate.decay, 8.0f), 1e-6f);

    // The Plate's level follows size only.
    const float wet = plate.wet_gain;
    plate.tune(0.5f, 0.9f, sr);
    EXPECT_FLOAT_EQ(plate.wet_gain, wet);
}

// The numbers fit a gain of decay + 0.15 held at 0.5: at size 0 it is 0.176 + 0.15 = 0.326, and
// from a decay of 0.35 upwards the limit applies. Both tanks must get the same gain.
TEST(ReverbNetworkTuning, PlateSecondAllpassGainFollowsDecay) {
    ReverbPlate plate(48000.0f);
    plate.tune(0.0f, 0.5f, 48000.0f);
    EXPECT_NEAR(plate.decay, 0.176f, 0.001f);
    EXPECT_NEAR(plate.tank_a.allpass2.gain, 0.326f, 0.001f);
    EXPECT_FLOAT_EQ(plate.tank_b.allpass2.gain, plate.tank_a.allpass2.gain);
    plate.tune(1.0f, 0.5f, 48000.0f);
    EXPECT_GE(plate.decay, 0.35f);
    EXPECT_FLOAT_EQ(plate.tank_a.allpass2.gain, 0.5f);
}

TEST(ReverbNetworkTuning, TuningLeavesSignalStateAlone) {
    ReverbRoom room(44100.0f);
    room.tune(0.5f, 0.5f, 44100.0f);
    // 3000 samples take the impulse twice round comb 2, which is 1277 long, so there is signal in
    // its buffer for a careless tune to disturb.
    for (int n = 0; n < 3000; ++n) (void)room.process(n == 0 ? 1.0f : 0.0f);
    const std::vector<float> before = room.combs[2].line.samples;
    const float damping = room.combs[2].damping;
    room.tune(0.9f, 0.1f, 44100.0f);
    EXPECT_EQ(room.combs[2].line.samples, before);
    // This is the damping filter's memory, not its coefficient, which the new tuning does change.
    EXPECT_EQ(room.combs[2].damping, damping);
}

TEST(ReverbNetworkImpulse, RoomAnswersAtItsShortestCombs) {
    ReverbRoom room(44100.0f);
    room.tune(0.6f, 0.5f, 44100.0f);
    reverb_part_reset(room);
    std::vector<std::pair<float, float>> out;
    // A comb of length 1116 gives back the first input on call 1117, index 1116. The right side's
    // shortest comb is 1139 long, so 1140 calls are just enough to see both sides answer.
    for (int n = 0; n < 1140; ++n) out.push_back(room.process(n == 0 ? 1.0f : 0.0f));
    for (int call = 1; call <= 1116; ++call) ASSERT_EQ(out[call - 1].first, 0.0f) << call;
    EXPECT_FLOAT_EQ(out[1116].first, room.wet_gain);  // call 1117
    for (int call = 1; call <= 1139; ++call) ASSERT_EQ(out[call - 1].second, 0.0f) << call;
    EXPECT_FLOAT_EQ(out[1139].second, room.wet_gain);  // call 1140
}

// Filling and full lines step side by side in lanes; the line-by-line step must give the same
// samples, from the build and after a clear, and either must pick up where the other left the
// lines, written counts and damping states included.
TEST(ReverbNetworkRoom, LanesStepLikeTheLineByLineStep) {
    for (float sr : {44100.0f, 48000.0f, 96000.0f}) {
        ReverbRoom lanes(sr);
        ReverbRoom lines(sr);
        ReverbRoom mixed(sr);
        // All three rooms share one tuning and one input. The first picks its own way of stepping,
        // the second is forced to go line by line on each sample, and the third is switched
        // between the two as it runs.
        for (ReverbRoom* room : {&lanes, &lines, &mixed}) room->tune(0.8f, 0.3f, sr);
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (int n = 0; n < 12000; ++n) {
            // The longest line at 96000 is about 3570 samples, so by 5000 each line is full when
            // the infinity arrives. The clear at 6000 leaves time to fill them all again.
            const float x = n == 5000 ? std::numeric_limits<float>::infinity() : noise(rng);
            if (n == 6000) {
                for (ReverbRoom* room : {&lanes, &lines, &mixed}) room->clear();
            }
            lines.lines_full = false;  // always the line-by-line step
            lines.lanes_ready = false;
            if (n % 3 == 0) {  // roads taking turns on the same lines
                mixed.lines_full = false;
                // On multiples of 6 the lanes are marked ready, and on the odd multiples of 3 they
                // are not, so both states of the flag are met.
                mixed.lanes_ready = n % 2 == 0;
            }
            const auto a = lanes.process(x);
            // The pairs are compared exactly, so a last-bit difference fails, and so does a NaN
            // even if all the rooms produced it.
            ASSERT_EQ(a, lines.process(x)) << sr << " " << n;
            ASSERT_EQ(a, mixed.process(x)) << sr << " " << n;
        }
        // Shows that the room got back to full lines after the clear, so the comparison covered
        // that stage as well as the filling.
        EXPECT_TRUE(lanes.lines_full);
        // Equal output alone could hide a difference still waiting in a buffer, so positions,
        // counts, samples and damping are compared too.
        for (std::size_t c = 0; c < lanes.combs.size(); ++c) {
            EXPECT_EQ(lanes.combs[c].line.write_pos, lines.combs[c].line.write_pos) << c;
            EXPECT_EQ(lanes.combs[c].line.written, lines.combs[c].line.written) << c;
            EXPECT_EQ(lanes.combs[c].line.samples, lines.combs[c].line.samples) << c;
            EXPECT_EQ(lanes.combs[c].damping, lines.combs[c].damping) << c;
        }
        for (std::size_t a = 0; a < lanes.allpasses.size(); ++a) {
            EXPECT_EQ(lanes.allpasses[a].line.write_pos, lines.allpasses[a].line.write_pos) << a;
            EXPECT_EQ(lanes.allpasses[a].line.written, lines.allpasses[a].line.written) << a;
            EXPECT_EQ(lanes.allpasses[a].line.samples, lines.allpasses[a].line.samples) << a;
        }
    }
}

TEST(ReverbNetworkImpulse, HallAndPlateStartSilent) {
    ReverbHall hall(44100.0f);
    hall.tune(0.5f, 0.5f, 44100.0f);
    // Even the very first input must not be heard in the same call, since it has to travel through
    // the delay lines first.
    const auto h = hall.process(1.0f, 1.0f);
    EXPECT_EQ(h.first, 0.0f);
    EXPECT_EQ(h.second, 0.0f);
    ReverbPlate plate(44100.0f);
    plate.tune(0.5f, 0.5f, 44100.0f);
    const auto p = plate.process(1.0f);
    EXPECT_EQ(p.first, 0.0f);
    EXPECT_EQ(p.second, 0.0f);
}

// Runs noise through all three networks, then clears them: silence in gives exact zeros out,
// every buffer is zero with its write position rewound, and the oscillators keep their phase.
TEST(ReverbNetworkReset, ClearedNetworksAreSilentAndKeepTheirOscillators) {
    const float sr = 48000.0f;
    ReverbRoom room(sr);
    ReverbHall hall(sr);
    ReverbPlate plate(sr);
    room.tune(0.7f, 0.3f, sr);
    hall.tune(0.7f, 0.3f, sr);
    plate.tune(0.7f, 0.3f, sr);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // The longest buffer, a plate delay of about 7180 samples at this rate, is overwritten
    // completely within 10000 calls.
    for (int n = 0; n < 10000; ++n) {
        (void)room.process(noise(rng));
        (void)hall.process(noise(rng), noise(rng));
        (void)plate.process(noise(rng));
    }
    const ReverbLfo hall_lfo = hall.lfos[3];
    const ReverbLfo plate_lfo = plate.lfo;
    const float room_gain = room.wet_gain;
    reverb_part_reset(room);
    reverb_part_reset(hall);
    reverb_part_reset(plate);
    // A reset must not restart the modulation, so the oscillators are compared with copies taken
    // just before it. The tuned gain must survive as well.
    EXPECT_EQ(hall.lfos[3].sin, hall_lfo.sin);
    EXPECT_EQ(hall.lfos[3].count, hall_lfo.count);
    EXPECT_EQ(plate.lfo.cos, plate_lfo.cos);
    EXPECT_EQ(room.wet_gain, room_gain);
    for_each_line(room, [](DelayLine& l) { EXPECT_TRUE(line_is_silent(l)); });
    for_each_line(hall, [](DelayLine& l) { EXPECT_TRUE(line_is_silent(l)); });
    for_each_line(plate, [](DelayLine& l) { EXPECT_TRUE(line_is_silent(l)); });
    // The buffers were checked above, but damping and tank states live outside them. Running on
    // for more than twice the longest delay lets leftovers there reach the output.
    for (int n = 0; n < 20000; ++n) {
        const auto r = room.process(0.0f);
        const auto h = hall.process(0.0f, 0.0f);
        const auto p = plate.process(0.0f);
        ASSERT_EQ(r.first, 0.0f);
        ASSERT_EQ(r.second, 0.0f);
        ASSERT_EQ(h.first, 0.0f);
        ASSERT_EQ(h.second, 0.0f);
        ASSERT_EQ(p.first, 0.0f);
        ASSERT_EQ(p.second, 0.0f);
    }
}

TEST(ReverbNetworkOscillator, StaysOnTheUnitCircle) {
    ReverbLfo lfo = reverb_lfo_new(0.3f, 6.2831855f / 48000.0f);
    // One turn takes 48000 steps, so this is 2,880,000 small rotations, enough for uncorrected
    // rounding to show as a change in the radius.
    for (int n = 0; n < 48000 * 60; ++n) reverb_lfo_step(lfo);
    EXPECT_NEAR(lfo.sin * lfo.sin + lfo.cos * lfo.cos, 1.0f, 1e-5f);
    // 60 whole turns bring it back to its start.
    EXPECT_NEAR(lfo.sin, std::sin(0.3f), 2e-3f);
}

// Non-finite input reaches at most that sample's output; loud input followed by silence
// decays to exact zeros without ever storing a subnormal.
TEST(ReverbNetworkSoak, NonFiniteAndLoudInputLeaveNothingBehind) {
    const float sr = 44100.0f;
    ReverbRoom room(sr);
    ReverbHall hall(sr);
    ReverbPlate plate(sr);
    // Size 0 gives the shortest decay, so the tails can reach exact zero within the 20 seconds
    // allowed below.
    room.tune(0.0f, 0.5f, sr);
    hall.tune(0.0f, 0.5f, sr);
    plate.tune(0.0f, 0.5f, sr);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    for (int n = 0; n < 44100; ++n) {
        const float x = n == 10 ? inf : n == 20 ? nan : n == 30 ? -inf : noise(rng);
        (void)room.process(x);
        (void)hall.process(x, -x);
        (void)plate.process(x);
    }
    // ASSERT_TRUE returns from the lambda only, so after a failure the remaining lines are still
    // visited and the test goes on.
    auto check_clean = [](DelayLine& l) { ASSERT_TRUE(line_is_clean(l)); };
    bool all_zero = false;
    for (int second = 0; second < 20 && !all_zero; ++second) {
        // Each second starts out presumed silent and one non-zero output refutes it. The loop
        // therefore ends after the first full second of exact zeros, or after 20 seconds, in which
        // case the check below fails.
        all_zero = true;
        for (int n = 0; n < 44100; ++n) {
            const auto r = room.process(0.0f);
            const auto h = hall.process(0.0f, 0.0f);
            const auto p = plate.process(0.0f);
            for (float v : {r.first, r.second, h.first, h.second, p.first, p.second}) {
                ASSERT_TRUE(std::isfinite(v));
                if (v != 0.0f) all_zero = false;
            }
        }
        for_each_line(room, check_clean);
        for_each_line(hall, check_clean);
        for_each_line(plate, check_clean);
    }
    EXPECT_TRUE(all_zero);
    // These states are not delay lines, so for_each_line never sees them and they are checked by
    // hand.
    for (const ReverbComb& c : room.combs) EXPECT_EQ(c.damping, 0.0f);
    for (float d : hall.damping) EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(plate.tank_a.damping, 0.0f);
    EXPECT_EQ(plate.tank_b.output, 0.0f);
}

}  // namespace
}  // namespace dorvik::effects
