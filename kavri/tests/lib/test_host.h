// A headless host for the plug-in object: activates it like a wrapper would, runs scripted
// blocks of note events and hands back what it wrote.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "framework/src/plugin/note_event.h"
#include "framework/src/plugin/process_context.h"
#include "kavri/src/lib/kavri_plugin.h"

namespace kavri::lib::test {

using framework::NoteEvent;
using framework::NoteEventKind;

inline NoteEvent note_on(std::uint8_t note, float velocity = 0.8f, std::uint32_t timing = 0) {
    NoteEvent e;
    e.timing = timing;
    e.kind = NoteEventKind::note_on;
    e.note = note;
    e.velocity = velocity;
    return e;
}

inline NoteEvent note_off(std::optional<std::uint8_t> note, std::uint32_t timing = 0) {
    NoteEvent e;
    e.timing = timing;
    e.kind = NoteEventKind::note_off;
    e.note = note;
    return e;
}

inline NoteEvent choke(std::optional<std::uint8_t> note, std::uint32_t timing = 0) {
    NoteEvent e = note_off(note, timing);
    e.kind = NoteEventKind::choke;
    return e;
}

inline NoteEvent cc(std::uint8_t number, float value, std::uint32_t timing = 0) {
    NoteEvent e;
    e.timing = timing;
    e.kind = NoteEventKind::midi_cc;
    e.cc = number;
    e.value = value;
    return e;
}

inline NoteEvent pitch_bend(float value, std::uint32_t timing = 0) {
    NoteEvent e;
    e.timing = timing;
    e.kind = NoteEventKind::midi_pitch_bend;
    e.value = value;
    return e;
}

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

class TestHost {
public:
    explicit TestHost(std::optional<float> rate = 44100.0f) : plugin_(KavriPlugin::make_default()) {
        if (rate) activate(*rate);
    }

    // As a wrapper activates: the plug-in's rate, then every parameter's smoother at that rate.
    void activate(float rate) {
        (void)plugin_->initialize(rate);
        for (const auto& p : plugin_->params().entries()) {
            p.param->set_sample_rate(rate);
            p.param->snap_smoother();
        }
        plugin_->reset();
    }

    [[nodiscard]] KavriPlugin& plugin() noexcept { return *plugin_; }
    // While the watch lives the plug-in publishes its display data, as for an open editor.
    [[nodiscard]] DisplayFeed::Watch watch_displays() const {
        return DisplayFeed::Watch(plugin_->editor_handles().display_feed);
    }
    [[nodiscard]] params::KavriParams& params() noexcept { return plugin_->kavri_params(); }
    [[nodiscard]] framework::LatencyChannel& latency() noexcept { return latency_; }

    // Writes into caller-owned channels; allocates nothing.
    void run_into(std::span<float* const> channels, std::uint32_t frames, std::span<const NoteEvent> events,
                  std::optional<double> tempo = std::nullopt) {
        const framework::AudioOutput out{channels, frames};
        const framework::ProcessContext context{events, tempo, &latency_};
        plugin_->process(out, context);
    }

    Stereo run(std::uint32_t frames, const std::vector<NoteEvent>& events = {},
               std::optional<double> tempo = std::nullopt) {
        Stereo s{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
        float* channels[2] = {s.left.data(), s.right.data()};
        run_into(std::span<float* const>(channels, 2), frames, events, tempo);
        return s;
    }

    // Appends one block to a running recording.
    void record(Stereo& into, std::uint32_t frames, const std::vector<NoteEvent>& events = {}) {
        const Stereo s = run(frames, events);
        into.left.insert(into.left.end(), s.left.begin(), s.left.end());
        into.right.insert(into.right.end(), s.right.begin(), s.right.end());
    }

    // A value that takes effect on the next sample, with no glide.
    template <class P>
    void set_now(P& param, double plain) {
        param.set_plain_value_from_double(plain);
        param.snap_smoother();
    }

    // The Init sound without its per-period randomness, vibrato and noise.
    void steady_sound() {
        auto& p = params();
        set_now(p.jitter, 0.0);
        set_now(p.vib_d, 0.0);
        set_now(p.breath, 0.0);
    }

    // Slot n (1..8) routed from a source to a destination.
    void route(std::size_t slot, dorvik::params::ModSource source, dorvik::params::ModDestination destination,
               float amount) {
        auto& s = params().mod.slots[slot - 1];
        set_now(s.src, static_cast<double>(source));
        set_now(s.dst, static_cast<double>(destination));
        set_now(s.amt, amount);
    }

private:
    std::unique_ptr<KavriPlugin> plugin_;
    framework::LatencyChannel latency_;
};

[[nodiscard]] inline float peak(std::span<const float> x) {
    float m = 0.0f;
    for (const float v : x) m = std::max(m, std::fabs(v));
    return m;
}

[[nodiscard]] inline std::size_t active_voices(const KavriPlugin& plugin) {
    std::size_t n = 0;
    for (const auto& v : plugin.voices()) n += v.active ? 1 : 0;
    return n;
}

}  // namespace kavri::lib::test
