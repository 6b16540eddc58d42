// The sound pinned as it was when the references were rendered: every factory sound, the
// benchmark patches, two scripted performances that move parameters, switch effects and
// modulate the chain, and the rotary speaker spinning up, each compared with its committed
// fingerprint. A change that is meant to leave the sound alone must keep every case within
// -100 dB of its reference.
//
// To render the references anew (only when the sound is meant to change), run the test binary
// directly, not through ctest, with KAVRI_WRITE_SOUND_REFERENCES=1; every case then rewrites
// its own record in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/fx_enums.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/sound_reference.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::FactoryPreset;
using dorvik::params::ModDestination;
using dorvik::params::ModSource;
using dorvik::params::RotarySpeed;
using dorvik::params::SyncDivision;

constexpr float kBankRate = 24000.0f;
constexpr double kBankSeconds = 0.6;
// Three overlapping notes: attacks, a steal-free chord, releases and the start of the tails.
constexpr Note kBankPhrase[] = {{0.0, 57, 0.30, 100}, {0.08, 64, 0.30, 90}, {0.16, 60, 0.25, 115}};

// The benchmark patch: Init without its per-period randomness, vibrato and noise (tenor "a",
// 20 ms grains), eight notes from 196 to 392 Hz; with 200 ms grains every bank holds 30.
constexpr Note kBenchmarkChord[] = {{0.0, 55, 10.0}, {0.0, 57, 10.0}, {0.0, 59, 10.0}, {0.0, 60, 10.0},
                                    {0.0, 62, 10.0}, {0.0, 64, 10.0}, {0.0, 65, 10.0}, {0.0, 67, 10.0}};

void benchmark_patch(TestHost& host) {
    auto& p = host.params();
    host.set_now(p.breath, 0.0);
    host.set_now(p.jitter, 0.0);
    host.set_now(p.vib_d, 0.0);
}

Stereo render_preset(FactoryPreset preset) {
    TestHost host(kBankRate);
    load_factory_sound(host, preset);
    return play(host, kBankPhrase, kBankSeconds, kBankRate);
}

Stereo render_benchmark(bool long_grains) {
    TestHost host(48000.0f);
    benchmark_patch(host);
    if (long_grains) host.set_now(host.params().len, 200.0);
    return play(host, kBenchmarkChord, long_grains ? 0.3 : 0.25, 48000.0f);
}

// A performance in blocks of an odd size: at each cue, before the block that holds its time,
// a change arrives as a host's automation would (ramping through the smoothers), or a note.
struct Cue {
    double at;  // s
    std::function<void(TestHost&, std::vector<NoteEvent>&, double& tempo)> apply;
};

Stereo perform(TestHost& host, float rate, double seconds, std::uint32_t block, std::vector<Cue> cues, double tempo) {
    Stereo out;
    const auto total = static_cast<std::uint32_t>(std::llround(seconds * rate));
    std::size_t next = 0;
    std::vector<NoteEvent> events;
    for (std::uint32_t start = 0; start < total; start += block) {
        const std::uint32_t frames = std::min(block, total - start);
        events.clear();
        for (; next < cues.size() && cues[next].at * rate < start + frames; ++next)
            cues[next].apply(host, events, tempo);
        const Stereo s = host.run(frames, events, tempo);
        out.left.insert(out.left.end(), s.left.begin(), s.left.end());
        out.right.insert(out.right.end(), s.right.begin(), s.right.end());
    }
    return out;
}

// A normalised value as the host sends it: the smoother ramps to it.
Cue automate(double at, std::function<framework::params::Param&(TestHost&)> param, float normalized) {
    return {at, [param, normalized](TestHost& h, std::vector<NoteEvent>&, double&) {
                (void)param(h).set_normalized_value(normalized);
            }};
}

Cue note(double at, NoteEvent event) {
    return {at, [event](TestHost&, std::vector<NoteEvent>& events, double&) { events.push_back(event); }};
}

Stereo render_moving_parameters() {
    TestHost host(48000.0f);
    auto& p = host.params();
    host.route(2, ModSource::Lfo1, ModDestination::FxFilterCutoff, 0.4f);
    host.route(3, ModSource::Env2, ModDestination::VowelX, 0.3f);
    host.route(4, ModSource::ModWheel, ModDestination::FxDelayMix, 0.5f);
    host.set_now(p.fx.filter.on, 1.0);
    host.set_now(p.fx.filter.mix, 0.6);
    host.set_now(p.fx.filter.cutoff, 1500.0);
    host.set_now(p.fx.delay.on, 1.0);
    host.set_now(p.fx.delay.sync, static_cast<double>(SyncDivision::Eighth));
    host.set_now(p.fx.delay.mix, 0.3);
    host.set_now(p.fx.delay.fb, 0.5);
    host.set_now(p.fx.chorus.on, 1.0);
    host.set_now(p.fx.chorus.mix, 0.4);
    host.set_now(p.fx.reverb.mix, 0.3);  // switched on later

    using H = TestHost;
    using P = framework::params::Param;
    std::vector<Cue> cues{
        note(0.0, note_on(57, 0.8f)),
        note(0.05, note_on(64, 0.7f)),
        automate(
            0.04, [](H& h) -> P& { return h.params().gain; }, 0.3f),
        automate(
            0.04, [](H& h) -> P& { return h.params().vx; }, 0.2f),
        automate(
            0.04, [](H& h) -> P& { return h.params().width; }, 0.4f),
        // The route to the filter cutoff ramps out and drops from the matrix.
        automate(
            0.10, [](H& h) -> P& { return h.params().mod.slots[1].amt; }, 0.5f),
        automate(
            0.10, [](H& h) -> P& { return h.params().fx.filter.res; }, 0.7f),
        automate(
            0.10, [](H& h) -> P& { return h.params().fx.chorus.mix; }, 0.1f),
        // A setting of a switched-off effect moves, and the effect comes on while it still ramps.
        automate(
            0.12, [](H& h) -> P& { return h.params().fx.reverb.mix; }, 0.6f),
        automate(
            0.13, [](H& h) -> P& { return h.params().fx.reverb.on; }, 1.0f),
        {0.18, [](H&, std::vector<NoteEvent>&, double& tempo) { tempo = 140.0; }},
        {0.20,
         [](H& h, std::vector<NoteEvent>&, double&) {
             h.params().mod.slots[2].dst.set_plain_value_from_double(static_cast<double>(ModDestination::FormantShift));
         }},
        automate(
            0.20, [](H& h) -> P& { return h.params().env1.rel; }, 0.2f),
        automate(
            0.20, [](H& h) -> P& { return h.params().lfo1.rate; }, 0.6f),
        note(0.20, cc(1, 0.8f)),
        automate(
            0.25, [](H& h) -> P& { return h.params().fx.delay.on; }, 0.0f),
        automate(
            0.25, [](H& h) -> P& { return h.params().spread; }, 1.0f),
        note(0.30, note_off(57)),
        automate(
            0.32, [](H& h) -> P& { return h.params().fx.delay.on; }, 1.0f),
        note(0.35, note_on(60, 0.6f)),
        {0.40, [](H& h, std::vector<NoteEvent>&, double&) { h.params().vy.set_modulation_offset(0.2f); }},
        automate(
            0.40, [](H& h) -> P& { return h.params().gain; }, 0.8f),
        automate(
            0.45, [](H& h) -> P& { return h.params().vib_d; }, 0.3f),
        automate(
            0.45, [](H& h) -> P& { return h.params().breath; }, 0.3f),
        automate(
            0.45, [](H& h) -> P& { return h.params().fx.eq.on; }, 1.0f),
        automate(
            0.45, [](H& h) -> P& { return h.params().fx.eq.mix; }, 1.0f),
        automate(
            0.45, [](H& h) -> P& { return h.params().fx.eq.mgain; }, 0.8f),
        note(0.50, note_off(std::nullopt)),
    };
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
    return perform(host, 48000.0f, 0.6, 37, std::move(cues), 100.0);
}

// With no voice sounding, constant sources still move the chain through the block-start values.
Stereo render_effects_without_voices() {
    TestHost host(kBankRate);
    auto& p = host.params();
    host.route(2, ModSource::ModWheel, ModDestination::FxFilterCutoff, -0.5f);
    host.route(3, ModSource::Breath, ModDestination::FxReverbMix, 0.4f);
    host.set_now(p.env1.rel, 0.05);
    host.set_now(p.fx.filter.on, 1.0);
    host.set_now(p.fx.filter.mix, 1.0);
    host.set_now(p.fx.reverb.on, 1.0);
    host.set_now(p.fx.reverb.mix, 0.3);
    std::vector<Cue> cues{note(0.0, note_on(60, 0.9f)), note(0.1, note_off(60))};
    for (int k = 1; k <= 6; ++k) {
        cues.push_back(note(0.1 + 0.1 * k, cc(1, 0.15f * static_cast<float>(k))));
        cues.push_back(note(0.12 + 0.1 * k, cc(2, 0.1f * static_cast<float>(k))));
    }
    return perform(host, kBankRate, 0.8, 64, std::move(cues), 120.0);
}

// The rotary speaker over a held chord: Slow from standstill, then Fast, the horn and the drum
// spinning up through their Doppler and directivity.
Stereo render_rotary() {
    TestHost host(kBankRate);
    auto& p = host.params();
    host.set_now(p.fx.rotary.on, 1.0);
    host.set_now(p.fx.rotary.mix, 1.0);
    host.set_now(p.fx.rotary.speed, static_cast<double>(RotarySpeed::Slow));
    using H = TestHost;
    using P = framework::params::Param;
    std::vector<Cue> cues{note(0.0, note_on(57, 0.9f)), note(0.0, note_on(64, 0.8f)),
                          automate(
                              0.4, [](H& h) -> P& { return h.params().fx.rotary.speed; }, 1.0f),  // Fast
                          note(0.9, note_off(std::nullopt))};
    return perform(host, kBankRate, 1.2, 64, std::move(cues), 120.0);
}

struct Case {
    std::string name;
    std::function<Stereo()> render;
};

std::vector<Case> all_cases() {
    std::vector<Case> out;
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; ++i) {
        const auto preset = static_cast<FactoryPreset>(i);
        out.push_back(
            {"preset_" + std::string(dorvik::params::enum_id(preset)), [preset] { return render_preset(preset); }});
    }
    out.push_back({"benchmark_patch", [] { return render_benchmark(false); }});
    out.push_back({"all_slots_busy", [] { return render_benchmark(true); }});
    out.push_back({"moving_parameters", render_moving_parameters});
    out.push_back({"effects_without_voices", render_effects_without_voices});
    out.push_back({"rotary_slow_then_fast", render_rotary});
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

bool writing_references() {
    const char* flag = std::getenv("KAVRI_WRITE_SOUND_REFERENCES");
    return flag != nullptr && std::string(flag) == "1";
}

class SoundReference : public ::testing::TestWithParam<Case> {};

TEST_P(SoundReference, StaysWithinMinus100DbOfTheCommittedRender) {
    const Case& c = GetParam();
    const SoundFingerprint got = fingerprint(c.render());

    if (writing_references()) {
        SoundReferences all = read_sound_references(KAVRI_SOUND_REFERENCES).value_or(SoundReferences{});
        all[c.name] = got;
        ASSERT_TRUE(write_sound_references(KAVRI_SOUND_REFERENCES, all));
        GTEST_SKIP() << "reference written";
    }

    const auto references = read_sound_references(KAVRI_SOUND_REFERENCES);
    ASSERT_TRUE(references) << "cannot read " << KAVRI_SOUND_REFERENCES;
    const auto found = references->find(c.name);
    ASSERT_NE(found, references->end()) << "no reference for " << c.name;
    const SoundFingerprint& want = found->second;
    ASSERT_EQ(got.frames, want.frames);
    ASSERT_EQ(got.samples.size(), want.samples.size());

    double error = 0.0;
    double signal = 0.0;
    for (std::size_t i = 0; i < want.samples.size(); ++i) {
        const double d = static_cast<double>(got.samples[i]) - want.samples[i];
        error += d * d;
        signal += static_cast<double>(want.samples[i]) * want.samples[i];
    }
    ASSERT_GT(signal, 0.0) << "the reference windows are silent";
    EXPECT_LE(10.0 * std::log10(std::max(error, 1e-300) / signal), -100.0);
    // The energies see what falls between the windows; a coherent change of -100 dB moves them
    // by 2e-5.
    EXPECT_NEAR(got.energy_left, want.energy_left, 2e-5 * want.energy_left);
    EXPECT_NEAR(got.energy_right, want.energy_right, 2e-5 * want.energy_right);
}

INSTANTIATE_TEST_SUITE_P(Renders, SoundReference, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
}  // namespace kavri::lib::test
