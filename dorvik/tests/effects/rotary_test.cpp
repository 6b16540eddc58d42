// The rotary speaker: line lengths and directivity tables, each path's time of flight and the
// Doppler shift it makes, rotor speed laws, microphones, balance, the crossover's all-pass sum,
// resets that keep the rotors, and clean decay.
#include "dorvik/src/effects/rotary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

FxSettings rotary_settings(std::uint8_t speed, float mix = 1.0f) {
    FxSettings s;
    s.rotary_speed = speed;
    s.rotary_mix = mix;
    return s;
}

void run(RotaryFx& rotary, const FxSettings& s, int samples, float input = 0.0f) {
    for (int n = 0; n < samples; ++n) (void)rotary.process(s, input, input);
}

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

std::array<std::uint32_t, 4> bits(const std::array<float, 4>& a) {
    return {bits(a[0]), bits(a[1]), bits(a[2]), bits(a[3])};
}

TEST(RotaryFx, LineLengthsArePowersOfTwoForSixMetres) {
    const std::vector<std::pair<float, std::size_t>> cases{{44100.0f, 1024},  {48000.0f, 1024}, {96000.0f, 2048},
                                                           {192000.0f, 4096}, {8000.0f, 256},   {4000.0f, 256},
                                                           {kNaN, 256}};
    for (const auto& [rate, length] : cases) {
        EXPECT_EQ(rotary_line_length(rate), length) << rate;
        const RotaryFx rotary(rate);
        EXPECT_EQ(rotary.horn_line.size(), length);
        EXPECT_EQ(rotary.drum_line.size(), length);
        EXPECT_EQ(rotary.bass_line.size(), length);
    }
    EXPECT_EQ(RotaryFx(4000.0f).sample_rate, 8000.0f);
}

TEST(RotaryFx, DirectivityTables) {
    const RotaryFx rotary(44100.0f);
    EXPECT_EQ(rotary.gain_table[0], 1.0f);
    EXPECT_FLOAT_EQ(rotary.gain_table[64], 0.39810717f);
    EXPECT_FLOAT_EQ(rotary.gain_table[32], std::pow(10.0f, -0.2f));
    const auto coeff = [](double fc, double sr) {
        return static_cast<float>(1.0 - std::exp(-2.0 * 3.141592653589793 * fc / sr));
    };
    EXPECT_FLOAT_EQ(rotary.coeff_table[0], coeff(16000.0, 44100.0));
    EXPECT_NEAR(rotary.coeff_table[64], coeff(3031.4329, 44100.0), 1e-6f);
    for (std::size_t i = 1; i < kRotaryTableSize; ++i) {
        EXPECT_LT(rotary.gain_table[i], rotary.gain_table[i - 1]);
        EXPECT_LT(rotary.coeff_table[i], rotary.coeff_table[i - 1]);
    }
    // At the lowest rate the brightest lobe is limited to 0.45 of the rate.
    const RotaryFx slow(8000.0f);
    EXPECT_FLOAT_EQ(slow.coeff_table[0], coeff(3600.0, 8000.0));
}

// With a constant signal in the line the lobe filters settle and each path contributes
// (mic distance / path length) * directivity gain: a facing source at full level, a source
// facing away at -8 dB, the rear image at half weight.
TEST(RotaryDoppler, PathLevelsFollowGeometryAndDirectivity) {
    const RotaryFx tables(48000.0f);
    DelayLine line(1024);
    for (int n = 0; n < 1024; ++n) line.write(1.0f);
    const float d = 0.6f;
    const std::array<RotaryMic, 2> mics{{{d, 0.0f}, {d, 0.0f}}};
    const float away = 0.39810717f;
    struct Case {
        double phase;
        float rear_weight;
        float expected;
    };
    const std::vector<Case> cases{
        {0.0, 0.0f, d / 0.45f},
        {0.5, 0.0f, d / 0.75f * away},
        {0.0, 0.5f, d / 0.45f + d / 1.27f * away * 0.5f},
        {0.5, 0.5f, d / 0.75f * away + d / 0.97f * 0.5f},
    };
    for (const Case& c : cases) {
        std::array<float, 4> lobes{};
        std::pair<float, float> out;
        for (int n = 0; n < 2000; ++n) {
            out = rotary_doppler(RotorSource{line, c.phase, 0.15f, c.rear_weight, true}, 48000.0f, tables.lobe_table,
                                 lobes, mics, d);
        }
        EXPECT_NEAR(out.first, c.expected, 1e-4f) << c.phase << " " << c.rear_weight;
        EXPECT_EQ(out.first, out.second);
        EXPECT_EQ(lobes[1] != 0.0f, c.rear_weight > 0.0f);
    }
}

// One path from a rotor to a microphone as the cabinet's geometry gives it, worked out in double
// from the positions, the tables' formulas and the speed of sound, apart from the code under test.
struct PathGeometry {
    double dist;   // m
    double delay;  // samples of age
    double gain;
    double coeff;  // the lobe one-pole's
};

constexpr double kTurn = 6.283185307179586;

PathGeometry path_geometry(double sx, double sy, double face_x, double face_y, const RotaryMic& mic, double sr) {
    const double dx = mic.x - sx;
    const double dy = mic.y - sy;
    const double dist = std::max(std::hypot(dx, dy), 0.001);
    const double u = std::clamp((dx * face_x + dy * face_y) / dist, -1.0, 1.0);
    const double x = (1.0 - u) / 2.0 * 64.0;
    const double i = std::min(std::floor(x), 63.0);
    const double f = x - i;
    const auto gain = [](double k) { return std::pow(10.0, -8.0 * (k / 64.0) / 20.0); };
    const auto coeff = [sr](double k) {
        const double fc = std::min(16000.0 * std::pow(2.0, -2.4 * k / 64.0), 0.45 * sr);
        return 1.0 - std::exp(-kTurn * fc / sr);
    };
    return {dist, dist * sr / 343.0, gain(i) + (gain(i + 1) - gain(i)) * f, coeff(i) + (coeff(i + 1) - coeff(i)) * f};
}

// The line's response at `age` to an impulse read at a fractional delay: the four-point read's
// Lagrange weights, or the linear read's two.
double impulse_read(double delay, std::uint64_t age, bool four_point) {
    const double i = std::floor(delay);
    const double f = delay - i;
    const double k = static_cast<double>(age) - i;
    if (!four_point) return k == 0.0 ? 1.0 - f : k == 1.0 ? f : 0.0;
    if (k == -1.0) return -f * (f - 1.0) * (f - 2.0) / 6.0;
    if (k == 0.0) return (f + 1.0) * (f - 1.0) * (f - 2.0) / 2.0;
    if (k == 1.0) return -(f + 1.0) * f * (f - 2.0) / 2.0;
    if (k == 2.0) return (f + 1.0) * f * (f - 1.0) / 6.0;
    return 0.0;
}

// A stopped rotor over an impulse: each microphone hears each path as the line's sample at the
// path's time of flight, through the lobe's one-pole, at (mic distance / path length) times the
// table's gain, the rear image at its weight. Nothing arrives before the nearest path's time.
TEST(RotaryDoppler, StoppedRotorsHearEachPathAtItsTimeOfFlight) {
    constexpr float sr = 48000.0f;
    const RotaryFx tables(sr);
    const float d = 0.6f;
    const double h = 60.0 * kTurn / 360.0;  // a spread of 120 degrees
    const std::array<RotaryMic, 2> mics{{{static_cast<float>(d * std::cos(h)), static_cast<float>(d * std::sin(h))},
                                         {static_cast<float>(d * std::cos(h)), static_cast<float>(-d * std::sin(h))}}};
    struct Case {
        double phase;
        float radius;
        float rear_weight;
        bool four_point;
    };
    std::vector<Case> cases;
    for (const double phase : {0.0, 0.25, 0.5}) {
        cases.push_back({phase, 0.15f, 0.5f, true});   // the horn
        cases.push_back({phase, 0.15f, 0.0f, true});   // the horn without its rear image
        cases.push_back({phase, 0.05f, 0.0f, false});  // the drum
    }
    constexpr std::uint64_t kSamples = 300;
    for (const Case& c : cases) {
        const double theta = kTurn * static_cast<double>(static_cast<float>(c.phase));
        const double co = std::cos(theta);
        const double si = std::sin(theta);
        const double r = c.radius;
        // Per microphone: the front path, then the rear image's when there is one.
        std::array<std::vector<std::pair<PathGeometry, double>>, 2> paths;
        for (std::size_t m = 0; m < 2; ++m) {
            paths[m].push_back({path_geometry(r * co, r * si, co, si, mics[m], sr), 1.0});
            if (c.rear_weight > 0.0f)
                paths[m].push_back({path_geometry(-0.52 - r * co, r * si, -co, si, mics[m], sr), c.rear_weight});
        }
        std::array<std::vector<double>, 2> states{std::vector<double>(paths[0].size()),
                                                  std::vector<double>(paths[1].size())};
        DelayLine line(1024);
        std::array<float, 4> lobes{};
        for (std::uint64_t age = 0; age < kSamples; ++age) {
            line.write(age == 0 ? 1.0f : 0.0f);
            const auto out =
                rotary_doppler(RotorSource{line, c.phase, c.radius, c.rear_weight, c.four_point}, sr,
                               tables.lobe_table, lobes, mics, d);
            const std::array<float, 2> got{out.first, out.second};
            for (std::size_t m = 0; m < 2; ++m) {
                double want = 0.0;
                double nearest = 1e9;
                for (std::size_t k = 0; k < paths[m].size(); ++k) {
                    const auto& [p, weight] = paths[m][k];
                    states[m][k] += (impulse_read(p.delay, age, c.four_point) - states[m][k]) * p.coeff;
                    want += d / p.dist * p.gain * states[m][k] * weight;
                    nearest = std::min(nearest, p.delay);
                }
                const auto where = ::testing::Message() << "phase " << c.phase << " radius " << c.radius << " rear "
                                                        << c.rear_weight << " mic " << m << " age " << age;
                if (static_cast<double>(age) + 1.0 < std::floor(nearest)) {
                    ASSERT_EQ(got[m], 0.0f) << where;
                } else {
                    // The float delay's rounding moves a fraction by up to 1e-5 at these ages.
                    ASSERT_NEAR(got[m], want, 2e-5) << where;
                }
            }
        }
    }
}

// A horn turning at the Fast speed over a sine, its lobes wide open so that only the paths'
// changing lengths move the phase: between each pair of zero crossings a path's frequency is
// f (1 - v_r / c), v_r the radial speed (positive receding) the geometry gives at the midpoint.
// The horn's front path and its rear image sound together; as the lobes are open, a weight
// scales the rear path alone, so two runs at two weights part them exactly. The Doppler swings
// the 1 kHz tone by about +-18 Hz on either path; the crossings, found by straight lines between
// samples, measure it to 0.025 Hz, and the tolerance is 0.1 Hz.
TEST(RotaryDoppler, TurningHornShiftsASineByItsRadialSpeed) {
    constexpr double sr = 48000.0;
    constexpr double f = 1000.0;
    constexpr double speed = 6.7;  // turns per second
    constexpr double radius = 0.15;
    RotaryLobeTable open;
    open.fill({1.0f, 1.0f, 1.0f, 1.0f});
    const float d = 0.6f;
    const double h = 45.0 * kTurn / 360.0;
    const std::array<RotaryMic, 2> mics{{{static_cast<float>(d * std::cos(h)), static_cast<float>(d * std::sin(h))},
                                         {static_cast<float>(d * std::cos(h)), static_cast<float>(-d * std::sin(h))}}};
    const auto tone = [](std::int64_t n) {
        return static_cast<float>(std::sin(kTurn * f * static_cast<double>(n) / sr));
    };
    constexpr int kSamples = 14400;  // two turns
    // What each microphone hears with the rear image at `weight`: the horn's own weight, or 1.
    const auto hear = [&](float weight) {
        DelayLine line(1024);
        for (std::int64_t n = -1024; n < 0; ++n) line.write(tone(n));
        std::array<float, 4> lobes{};
        std::array<std::vector<double>, 2> heard;
        for (int n = 0; n < kSamples; ++n) {
            line.write(tone(n));
            const double phase = std::fmod(speed * n / sr, 1.0);
            const auto [l, r] = rotary_doppler(RotorSource{line, phase, static_cast<float>(radius), weight, true},
                                               static_cast<float>(sr), open, lobes, mics, d);
            heard[0].push_back(l);
            heard[1].push_back(r);
        }
        return heard;
    };
    constexpr double horn_weight = 0.5;
    const auto at_horn = hear(static_cast<float>(horn_weight));
    const auto at_one = hear(1.0f);

    struct Path {
        const char* name;
        double centre_x;  // the circle the source runs on, m
        double sign_x;    // the rear image runs mirrored
    };
    for (const Path& path : {Path{"front", 0.0, 1.0}, Path{"rear", -0.52, -1.0}}) {
        for (std::size_t m = 0; m < 2; ++m) {
            const RotaryMic& mic = mics[m];
            const auto radial_speed = [&](double t) {
                const double theta = kTurn * speed * t / sr;
                const double sx = path.centre_x + path.sign_x * radius * std::cos(theta);
                const double sy = radius * std::sin(theta);
                const double vx = -path.sign_x * radius * kTurn * speed * std::sin(theta);
                const double vy = radius * kTurn * speed * std::cos(theta);
                return ((sx - mic.x) * vx + (sy - mic.y) * vy) / std::hypot(sx - mic.x, sy - mic.y);
            };
            // front + w rear at two weights: rear = (a - b) / (w_a - w_b), front = a - w_a rear.
            std::vector<double> y(kSamples);
            for (int n = 0; n < kSamples; ++n) {
                const double rear = (at_horn[m][n] - at_one[m][n]) / (horn_weight - 1.0);
                y[n] = path.sign_x > 0.0 ? at_horn[m][n] - horn_weight * rear : rear;
            }
            double last = -1.0;
            double widest = 0.0;
            // The first crossings ride on the four-point read's settling after the line was filled.
            for (std::size_t n = 64; n < y.size(); ++n) {
                if ((y[n - 1] < 0.0) == (y[n] < 0.0)) continue;
                const double t = static_cast<double>(n - 1) + y[n - 1] / (y[n - 1] - y[n]);
                if (last >= 0.0) {
                    const double measured = sr / (2.0 * (t - last));
                    const double want = f * (1.0 - radial_speed((t + last) / 2.0) / 343.0);
                    widest = std::max(widest, std::fabs(want - f));
                    ASSERT_NEAR(measured, want, 0.1) << path.name << " path, mic " << m << " at sample " << t;
                }
                last = t;
            }
            EXPECT_GT(widest, 15.0) << path.name << " path, mic " << m;  // the turn swept the shift it should
        }
    }
}

TEST(RotaryDoppler, LinearReadClampsToTheLine) {
    DelayLine line(8);
    for (int n = 1; n <= 8; ++n) line.write(static_cast<float>(n));  // age k holds 8 - k
    EXPECT_FLOAT_EQ(line.read_linear(0.0f), 8.0f);
    EXPECT_FLOAT_EQ(line.read_linear(2.25f), 5.75f);
    EXPECT_FLOAT_EQ(line.read_linear(7.0f), 1.0f);
    EXPECT_FLOAT_EQ(line.read_linear(100.0f), 1.0f);
    EXPECT_FLOAT_EQ(line.read_linear(-3.0f), 8.0f);
    EXPECT_FLOAT_EQ(line.read_linear(kNaN), 8.0f);
}

TEST(RotaryFx, FastFromStandstillReachesNinetyFivePercent) {
    const float sr = 44100.0f;
    RotaryFx rotary(sr);
    const FxSettings fast = rotary_settings(rotary_speed::fast);
    run(rotary, fast, static_cast<int>(1.8f * sr));
    EXPECT_NEAR(rotary.horn_speed, 6.365, 1e-6);
    run(rotary, fast, static_cast<int>(7.0f * sr) - static_cast<int>(1.8f * sr));
    EXPECT_NEAR(rotary.drum_speed, -6.2 * 0.95, 1e-6);
    EXPECT_NEAR(rotary.horn_speed, 6.7, 1e-3);
}

TEST(RotaryFx, BrakeStopsExactlyAndReleaseSpinsUpAgain) {
    const float sr = 44100.0f;
    RotaryFx rotary(sr);
    rotary.horn_speed = 6.7;
    rotary.drum_speed = -6.2;
    FxSettings s = rotary_settings(rotary_speed::fast);
    s.rotary_brake = 1;
    run(rotary, s, static_cast<int>(0.6f * sr));
    EXPECT_NEAR(rotary.horn_speed, 0.05 * 6.7, 1e-6);
    run(rotary, s, static_cast<int>(1.375f * sr) - static_cast<int>(0.6f * sr));
    EXPECT_NEAR(rotary.drum_speed, -0.05 * 6.2, 1e-4);  // 1.375 s is not a whole sample count
    run(rotary, s, static_cast<int>(4.0f * sr));
    EXPECT_EQ(rotary.horn_speed, 0.0);
    EXPECT_EQ(rotary.drum_speed, 0.0);
    const double phase = rotary.horn_phase;
    run(rotary, s, 100);
    EXPECT_EQ(rotary.horn_phase, phase);

    s.rotary_brake = 0;
    run(rotary, s, 1);
    EXPECT_DOUBLE_EQ(rotary.horn_speed, 6.7 * rotary.horn_accel);
    EXPECT_DOUBLE_EQ(rotary.drum_speed, -6.2 * rotary.drum_accel);
}

TEST(RotaryFx, StopSettlesToExactStandstillWithDecelCoefficients) {
    RotaryFx rotary(48000.0f);
    rotary.horn_speed = 0.7333333333333333;
    rotary.drum_speed = -0.7;
    const FxSettings stop = rotary_settings(rotary_speed::stop);
    run(rotary, stop, 1);
    EXPECT_DOUBLE_EQ(rotary.horn_speed, 0.7333333333333333 * (1.0 - rotary.horn_decel));
    EXPECT_DOUBLE_EQ(rotary.drum_speed, -0.7 * (1.0 - rotary.drum_decel));
    run(rotary, stop, 48000 * 20);
    EXPECT_EQ(rotary.horn_speed, 0.0);
    EXPECT_EQ(rotary.drum_speed, 0.0);
    // An unknown speed counts as Stop.
    rotary.horn_speed = 1.0;
    run(rotary, rotary_settings(9), 48000 * 10);
    EXPECT_EQ(rotary.horn_speed, 0.0);
}

TEST(RotaryFx, RotorsTurnOppositeWaysAndStayInOneTurn) {
    RotaryFx rotary(48000.0f);
    rotary.horn_speed = 6.7;
    rotary.drum_speed = -6.2;
    const FxSettings fast = rotary_settings(rotary_speed::fast);
    run(rotary, fast, 1);
    EXPECT_NEAR(rotary.horn_phase, 6.7 / 48000.0, 1e-12);
    EXPECT_NEAR(rotary.drum_phase, 1.0 - 6.2 / 48000.0, 1e-12);
    for (int n = 0; n < 48000 * 3; ++n) {
        (void)rotary.process(fast, 0.0f, 0.0f);
        ASSERT_GE(rotary.horn_phase, 0.0);
        ASSERT_LT(rotary.horn_phase, 1.0);
        ASSERT_GE(rotary.drum_phase, 0.0);
        ASSERT_LT(rotary.drum_phase, 1.0);
    }
}

// The speaker hears both rotors as rotary_doppler does and the bass as the linear read at the
// distance's time of flight, to the bit: from the first samples, while the lines are still
// filling, through the wrap of the ring, after a reset and with the microphones moving.
TEST(RotaryFx, SpeakerSumsTheRotorsAsRotaryDopplerHearsThem) {
    struct Case {
        float rate;
        std::uint8_t speed;
        float mix;
    };
    const std::vector<Case> cases{{48000.0f, rotary_speed::slow, 1.0f},
                                  {48000.0f, rotary_speed::fast, 0.5f},
                                  {8000.0f, rotary_speed::fast, 1.0f},
                                  {96000.0f, rotary_speed::slow, 0.25f}};
    for (const Case& c : cases) {
        RotaryFx fx(c.rate);
        fx.horn_speed = 6.7;  // turning from the first sample
        fx.drum_speed = -0.7;
        FxSettings s = rotary_settings(c.speed, c.mix);
        s.rotary_balance = 0.3f;
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (int n = 0; n < 4000; ++n) {
            if (n % 700 == 0) {
                s.rotary_distance = 0.4f + 1.6f * (noise(rng) + 1.0f) / 2.0f;
                s.rotary_spread = 90.0f * (noise(rng) + 1.0f);
            }
            if (n == 2500) fx.reset();  // a restart, with the old sound still in the rings' slots
            const float x_l = noise(rng);
            const float x_r = noise(rng);
            std::array<float, 4> horn = fx.horn_lobe_state;
            std::array<float, 4> drum = fx.drum_lobe_state;
            const auto [l, r] = fx.process(s, x_l, x_r);

            const float d = fx.cache.distance;
            const auto [h_l, h_r] =
                rotary_doppler(RotorSource{fx.horn_line, fx.horn_phase, 0.15f, 0.5f, true}, fx.sample_rate,
                               fx.lobe_table, horn, fx.cache.mics, d);
            const auto [d_l, d_r] =
                rotary_doppler(RotorSource{fx.drum_line, fx.drum_phase, 0.05f, 0.0f, false}, fx.sample_rate,
                               fx.lobe_table, drum, fx.cache.mics, d);
            const float b = fx.bass_line.read_linear(d * fx.sample_rate / 343.0f);
            const float wet_l = h_l * fx.cache.g_horn + b + d_l * fx.cache.g_drum;
            const float wet_r = h_r * fx.cache.g_horn + b + d_r * fx.cache.g_drum;
            ASSERT_EQ(bits(l), bits(x_l + (wet_l - x_l) * c.mix)) << c.rate << " sample " << n;
            ASSERT_EQ(bits(r), bits(x_r + (wet_r - x_r) * c.mix)) << c.rate << " sample " << n;
            ASSERT_EQ(bits(fx.horn_lobe_state), bits(horn)) << c.rate << " sample " << n;
            ASSERT_EQ(bits(fx.drum_lobe_state), bits(drum)) << c.rate << " sample " << n;
        }
    }
}

// The crossover steps its three filters as Svf steps them, flushing each filter's pair of states
// when both are tiny; loud input that overflows a state, and non-finite input, included.
TEST(RotaryFx, CrossoverStepsItsFiltersAsTheFilterDoes) {
    for (const float rate : {48000.0f, 8000.0f}) {
        RotaryFx fx(rate);
        Svf high;
        Svf low;
        Svf top;
        const auto flush = [](Svf& f) {
            if (std::fabs(f.s1) < 1e-24f && std::fabs(f.s2) < 1e-24f) {
                f.s1 = 0.0f;
                f.s2 = 0.0f;
            }
        };
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (int n = 0; n < 20000; ++n) {
            float m = noise(rng);
            if (n % 1000 == 10) m = 3e38f;
            if (n % 1000 == 11) m = -3e38f;
            if (n % 1000 == 12) m = kNaN;
            if (n > 5000) m = 0.0f;  // decays into the flush
            const RotaryBands bands = fx.split_bands(m);

            const SvfOutputs a = high.step(std::isfinite(m) ? m : 0.0f, std::fmin(800.0f, 0.45f * rate), 2.0f, rate);
            flush(high);
            const SvfOutputs b = low.step(a.low, std::fmin(200.0f, 0.45f * rate), 2.0f, rate);
            flush(low);
            const SvfOutputs t = top.step(-a.high, std::fmin(200.0f, 0.45f * rate), 2.0f, rate);
            flush(top);
            ASSERT_EQ(bits(bands.bass), bits(b.low)) << rate << " sample " << n;
            ASSERT_EQ(bits(bands.middle), bits(-b.high)) << rate << " sample " << n;
            ASSERT_EQ(bits(bands.treble_in), bits(t.low - t.high)) << rate << " sample " << n;
            for (const auto& [mine, theirs] :
                 {std::pair{&fx.split_high, &high}, std::pair{&fx.split_low, &low}, std::pair{&fx.split_top, &top}}) {
                ASSERT_EQ(bits(mine->s1), bits(theirs->s1)) << rate << " sample " << n;
                ASSERT_EQ(bits(mine->s2), bits(theirs->s2)) << rate << " sample " << n;
            }
        }
        EXPECT_EQ(fx.split_low.s1, 0.0f);
    }
}

TEST(RotaryFx, CrossoverBandsSumToAnAllPass) {
    RotaryFx rotary(48000.0f);
    std::vector<float> response;
    for (int n = 0; n < 48000; ++n) {
        const RotaryBands b = rotary.split_bands(n == 0 ? 1.0f : 0.0f);
        response.push_back(b.bass + b.middle + b.treble_in);
    }
    double energy = 0.0;
    for (float v : response) energy += static_cast<double>(v) * v;
    EXPECT_NEAR(energy, 1.0, 1e-4);  // flat magnitude: all of the impulse's energy

    RotaryFx dc(48000.0f);
    float sum = 0.0f;
    for (int n = 0; n < 48000; ++n) {
        const RotaryBands b = dc.split_bands(1.0f);
        sum = b.bass + b.middle + b.treble_in;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST(RotaryFx, ZeroSpreadGivesMono) {
    RotaryFx rotary(48000.0f);
    FxSettings s = rotary_settings(rotary_speed::fast);
    s.rotary_spread = 0.0f;
    rotary.horn_speed = 6.7;
    rotary.drum_speed = -6.2;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    float level = 0.0f;
    // Equal inputs, so the dry side of the mix cannot tell the channels apart either.
    for (int n = 0; n < 48000; ++n) {
        const float x = noise(rng);
        const auto [l, r] = rotary.process(s, x, x);
        ASSERT_EQ(l, r) << n;
        level = std::fmax(level, std::fabs(l));
    }
    EXPECT_GT(level, 0.01f);
    // A negative spread is clamped to 0.
    RotaryFx negative(48000.0f);
    s.rotary_spread = -30.0f;
    for (int n = 0; n < 2000; ++n) {
        const float x = noise(rng);
        const auto [l, r] = negative.process(s, x, x);
        ASSERT_EQ(l, r);
    }
}

TEST(RotaryFx, BalanceMovesSixDecibelsBetweenTheRotors) {
    RotaryFx rotary(48000.0f);
    FxSettings s = rotary_settings(rotary_speed::slow);
    s.rotary_balance = 1.0f;
    (void)rotary.process(s, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(rotary.cache.g_horn, 1.9952623f);
    EXPECT_FLOAT_EQ(rotary.cache.g_drum, 0.5011872f);
    s.rotary_balance = 5.0f;
    (void)rotary.process(s, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(rotary.cache.g_horn, 1.9952623f);

    // The wet signal is horn * G + bass + drum / G: three balances fix the three parts, a fourth
    // must agree, and the bass part comes out the same whatever the balance.
    const std::array<float, 4> balances{-1.0f, 0.0f, 1.0f, 0.5f};
    std::array<RotaryFx, 4> fx{RotaryFx(48000.0f), RotaryFx(48000.0f), RotaryFx(48000.0f), RotaryFx(48000.0f)};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double g = std::pow(10.0, 0.3);
    for (int n = 0; n < 3000; ++n) {
        const float x = noise(rng);
        std::array<double, 4> out{};
        for (std::size_t i = 0; i < 4; ++i) {
            FxSettings si = s;
            si.rotary_balance = balances[i];
            out[i] = fx[i].process(si, x, x).first;
        }
        // out0 = h/g + b + d*g, out1 = h + b + d, out2 = h*g + b + d/g.
        const double h_plus_d_g = (out[2] - out[1]) / (g - 1.0);     // h - d/g
        const double h_minus = (out[1] - out[0]) / (1.0 - 1.0 / g);  // h - d*g
        const double d = (h_plus_d_g - h_minus) / (g - 1.0 / g);
        const double h = h_plus_d_g + d / g;
        const double b = out[1] - h - d;
        const double g_half = std::pow(10.0, 0.15);
        ASSERT_NEAR(out[3], h * g_half + b + d / g_half, 1e-5) << n;
    }
}

TEST(RotaryFx, OutOfRangeSettingsAreClamped) {
    RotaryFx a(44100.0f);
    RotaryFx b(44100.0f);
    FxSettings wild = rotary_settings(rotary_speed::fast, 1.5f);
    wild.rotary_distance = 3.0f;
    wild.rotary_spread = 400.0f;
    wild.rotary_balance = -7.0f;
    FxSettings tame = rotary_settings(rotary_speed::fast, 1.0f);
    tame.rotary_distance = 2.0f;
    tame.rotary_spread = 180.0f;
    tame.rotary_balance = -1.0f;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int n = 0; n < 5000; ++n) {
        const float l = noise(rng);
        const float r = noise(rng);
        ASSERT_EQ(a.process(wild, l, r), b.process(tame, l, r));
    }
}

TEST(RotaryFx, ResetClearsTheSoundButKeepsTheRotors) {
    RotaryFx rotary(48000.0f);
    const FxSettings fast = rotary_settings(rotary_speed::fast);
    run(rotary, fast, 48000, 0.5f);
    const double horn_phase = rotary.horn_phase;
    const double horn_speed = rotary.horn_speed;
    const double drum_phase = rotary.drum_phase;
    const double drum_speed = rotary.drum_speed;
    rotary.reset();
    EXPECT_EQ(rotary.horn_phase, horn_phase);
    EXPECT_EQ(rotary.horn_speed, horn_speed);
    EXPECT_EQ(rotary.drum_phase, drum_phase);
    EXPECT_EQ(rotary.drum_speed, drum_speed);
    EXPECT_EQ(rotary.split_high.s1, 0.0f);
    EXPECT_EQ(rotary.treble_lowpass.s2, 0.0f);
    EXPECT_EQ(rotary.horn_lobe_state, (std::array<float, 4>{}));
    for (int n = 0; n < 2000; ++n) {
        const auto [l, r] = rotary.process(fast, 0.0f, 0.0f);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
    }
    EXPECT_GT(rotary.horn_speed, horn_speed);  // still spinning up where it was
}

// Non-finite input and settings never enter the state; loud input then silence decays to
// exact zeros.
TEST(RotaryFx, NonFiniteAndLoudInputLeaveTheStateClean) {
    RotaryFx rotary(44100.0f);
    FxSettings s = rotary_settings(rotary_speed::fast);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    for (int n = 0; n < 44100; ++n) {
        const float x = n % 500 == 3 ? kNaN : n % 500 == 4 ? std::numeric_limits<float>::infinity() : noise(rng);
        (void)rotary.process(s, x, noise(rng));
    }
    FxSettings broken = s;
    broken.rotary_distance = kNaN;
    broken.rotary_spread = kNaN;
    broken.rotary_balance = std::numeric_limits<float>::infinity();
    broken.rotary_mix = kNaN;
    for (int n = 0; n < 1000; ++n) {
        const auto [l, r] = rotary.process(broken, 0.25f, -0.25f);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
    }
    bool zero = false;
    int n = 0;
    for (; n < 44100 * 10 && !zero; ++n) {
        const auto [l, r] = rotary.process(s, 0.0f, 0.0f);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
        zero = l == 0.0f && r == 0.0f && rotary.split_high.s1 == 0.0f && rotary.treble_lowpass.s1 == 0.0f &&
               rotary.peak_state[0] == 0.0f && rotary.horn_lobe_state == std::array<float, 4>{};
    }
    EXPECT_TRUE(zero);
    for (int k = 0; k < 44100; ++k) {
        const auto [l, r] = rotary.process(s, 0.0f, 0.0f);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
    }
}

}  // namespace
}  // namespace dorvik::effects
