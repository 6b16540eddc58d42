// Cost of the voice renderer: ns per voice-sample and per cent of one core in real time, for the
// Init sound, the FOF worst case (with and without a rising glide) and VOSIM with many pulses per
// period, at 44.1, 48 and 96 kHz, one voice and eight. Denormals are flushed as the plug-in's
// process call does; the counters use the thread's CPU time.
#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <cmath>
#include <string>

#include "framework/src/plugin/denormals.h"
#include "kavri/src/dsp/voice.h"

namespace {

using kavri::dsp::NoteStart;
using kavri::dsp::Voice;
using kavri::dsp::VoiceModulation;
using kavri::dsp::VoiceSettings;

enum class Sound { Init, FofWorst, FofWorstGlide, VosimDense };

struct Case {
    VoiceSettings settings;
    std::uint8_t note;
    bool ramp;  // sweep the pitch upward under a glide, so the target moves every sample
};

Case make_case(Sound sound) {
    Case c{VoiceSettings{}, 57, false};  // the Init sound at 220 Hz
    switch (sound) {
    case Sound::Init: break;
    case Sound::FofWorst:
    case Sound::FofWorstGlide:
        // 200 ms grains at f0 ≥ 150 Hz keep 30 grains per bank alive, 32 while the pitch rises; the
        // bank update walks all 32 slots once any is busy, so this is the grain sum's ceiling.
        c.settings.length = 0.2f;
        c.settings.octave = 0.0f;
        c.settings.breath = 1.0f;
        c.settings.jitter = 1.0f;
        c.settings.vibrato_depth = 50.0f;
        c.note = 51;
        if (sound == Sound::FofWorstGlide) {
            c.settings.glide = 0.05f;
            c.ramp = true;
        }
        break;
    case Sound::VosimDense:
        // 55 Hz under formants up to 3.3 kHz: up to 60 pulses per period in each train.
        c.settings.vosim = true;
        c.settings.length = 0.2f;
        c.note = 33;
        break;
    }
    return c;
}

// CPU time of this thread: the machine running the benchmarks is shared, so wall time overstates.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void run(benchmark::State& state, Sound sound, float rate, std::size_t voice_count) {
    const framework::ScopedFlushDenormals flush;
    const Case c = make_case(sound);
    std::array<Voice, 8> voices{};
    for (std::size_t i = 0; i < voice_count; ++i) {
        voices[i].start(NoteStart{std::nullopt, i + 1, 0.8f, 1.0f, c.note});
    }
    const float dc = std::exp(-2.0f * 3.14159265f * 15.0f / rate);
    VoiceModulation mod;
    // Settle into the steady state before measuring.
    for (int n = 0; n < static_cast<int>(rate / 4); ++n) {
        for (std::size_t i = 0; i < voice_count; ++i)
            benchmark::DoNotOptimize(voices[i].render_sample(c.settings, mod, rate, dc));
    }
    const float ramp_step = 1.0f / rate;  // one octave per second, restarting every second
    float ramp = 0.0f;
    const double begin = thread_seconds();
    for (auto _ : state) {
        if (c.ramp) {
            ramp += ramp_step;
            if (ramp >= 1.0f) ramp = 0.0f;
            mod.pitch_ratio = std::exp2(ramp);
        }
        float sum = 0.0f;
        for (std::size_t i = 0; i < voice_count; ++i) sum += voices[i].render_sample(c.settings, mod, rate, dc);
        benchmark::DoNotOptimize(sum);
    }
    const double seconds = thread_seconds() - begin;
    const auto samples = static_cast<double>(state.iterations());
    state.counters["ns_per_voice_sample"] = seconds * 1e9 / (samples * static_cast<double>(voice_count));
    state.counters["pct_of_core"] = 100.0 * seconds / (samples / static_cast<double>(rate));
}

const bool registered = [] {
    const std::array<std::pair<Sound, const char*>, 4> sounds{{{Sound::Init, "a_init_220Hz"},
                                                               {Sound::FofWorst, "b_fof_worst"},
                                                               {Sound::FofWorstGlide, "c_fof_worst_glide"},
                                                               {Sound::VosimDense, "d_vosim_dense"}}};
    for (const auto& [sound, name] : sounds) {
        for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
            for (const std::size_t voices : {std::size_t{1}, std::size_t{8}}) {
                const std::string label = std::string(name) + "/" + std::to_string(static_cast<int>(rate)) + "Hz/" +
                                          std::to_string(voices) + "voices";
                // `kind` copies the binding in: clang++ 14 cannot capture a structured binding.
                benchmark::RegisterBenchmark(label.c_str(),
                                             [=, kind = sound](benchmark::State& s) { run(s, kind, rate, voices); });
            }
        }
    }
    return true;
}();

}  // namespace
