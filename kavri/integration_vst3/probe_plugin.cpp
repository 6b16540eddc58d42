// A small plug-in packed as a .vst3 bundle of its own, so that the bundle's entry points and real
// hosts' scanners can be checked apart from the instrument: it plays a sine at the last note held.
#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/plugin/plugin.h"

#include <cmath>
#include <numbers>

namespace framework {
namespace {

// One voice: a new note replaces the one sounding, and an empty note_ means silence.
class ProbePlugin final : public Plugin {
public:
    ProbePlugin()
        : level_(params::FloatParam("Level", 0.5F, params::FloatRange::linear(0.0F, 1.0F)).with_unit(" dB")),
          delay_("Delay", false),
          table_(*param_map::HostParams::build(
              {{params::ParamKind::Float, params::ParamRef(level_), "level", ""},
               {params::ParamKind::Bool, params::ParamRef(delay_), "delay", "Effects/Delay"}})) {}

    const param_map::HostParams& params() const override { return table_; }
    bool initialize(float rate) override {
        rate_ = rate;
        return true;
    }
    void reset() override { phase_ = 0.0; }
    void process(const AudioOutput& output, const ProcessContext& context) override {
        std::size_t next = 0;
        for (std::uint32_t i = 0; i < output.frames; ++i) {
            // Events due at or before frame i are applied before its sample is made, so one with
            // timing 10 is heard from frame 10. The scan stops at the first later event, which
            // relies on the events being ordered by time.
            for (; next < context.events.size() && context.events[next].timing <= i; ++next) {
                const NoteEvent& e = context.events[next];
                if (e.kind == NoteEventKind::note_on && e.note) note_ = *e.note;
                // Only the sounding note's release silences it: with 60 held and then 64 pressed,
                // releasing 60 changes nothing.
                if (e.kind == NoteEventKind::note_off && e.note == note_) note_.reset();
                if (e.kind == NoteEventKind::midi_cc && e.cc == 123) note_.reset();
            }
            float sample = 0.0F;
            if (note_) {
                // Note 69 gives 440 Hz and note 81, twelve semitones up, 880 Hz. The phase counts
                // cycles and is wrapped below 1, so it stays precise through long notes, and it
                // carries over between blocks and notes without a jump.
                const double hz = 440.0 * std::pow(2.0, (*note_ - 69) / 12.0);
                phase_ = std::fmod(phase_ + hz / rate_, 1.0);
                sample = level_.value() * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_));
            }
            for (float* channel : output.channels) channel[i] = sample;
        }
        context.latency->record(delay_.value() ? 31 : 0);
    }
    std::string save_state() override {
        return "{\"level\":" + std::to_string(level_.unmodulated_normalized_value()) + "}";
    }
    // Accepts only the form save_state writes. From {"level":0.25}, 14 characters, it drops the 9
    // of the prefix and the closing brace, leaving 0.25. The prefix ends in a colon, so the brace
    // is always a further character and the length cannot wrap below zero. An empty number,
    // trailing characters, infinity and NaN are refused before the level is touched.
    bool restore_state(std::string json) override {
        constexpr std::string_view prefix = "{\"level\":";
        if (!json.starts_with(prefix) || !json.ends_with('}')) return false;
        const std::string number(json.substr(prefix.size(), json.size() - prefix.size() - 1));
        char* end = nullptr;
        const float value = std::strtof(number.c_str(), &end);
        if (end == number.c_str() || *end != '\0' || !std::isfinite(value)) return false;
        level_.set_normalized_value(value);
        return true;
    }

private:
    // Members are initialised in the order declared, so both parameters must stay ahead of table_,
    // which is built from them.
    params::FloatParam level_;
    params::BoolParam delay_;
    param_map::HostParams table_;
    double rate_ = 44100.0;
    double phase_ = 0.0;
    std::optional<int> note_;
};

const char* const features[] = {"instrument", nullptr};
const PluginInfo info{"Probe",
                      "Kavri tests",
                      "0.0.1",
                      "https://example.invalid",
                      "tests@example.invalid",
                      "com.example.probe",
                      "A probe",
                      features,
                      {'k', 'a', 'v', 'r', 'i', '_', 'v', 's', 't', '3', '_', 'p', 'r', 'o', 'b', 'e'},
                      "Instrument|Synth"};

}  // namespace

// The definition is built at the first call and shared by later ones; its factory makes a new,
// independent instance each time, owned by the caller.
const PluginDefinition& plugin_definition() {
    // Main thread.
    static const PluginDefinition definition{info, [] { return std::unique_ptr<Plugin>(new ProbePlugin()); }};
    return definition;
}

}  // namespace framework
