// The one object a host creates per instance, whichever standard it speaks: it owns the effects
// chain, the eight voices, the controller state and a few smoothed globals, and the shared handles
// through which the editor sees the sound. `process` is the audio road, from note events to the
// stereo output.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/osc_buffer/osc_buffer.h"
#include "dorvik/src/shared/shared_floats.h"
#include "framework/src/param_map/host_params.h"
#include "framework/src/plugin/plugin.h"
#include "kavri/src/dsp/voice.h"
#include "kavri/src/lib/display_feed.h"
#include "kavri/src/lib/display_publisher.h"
#include "kavri/src/lib/editor_handles.h"
#include "kavri/src/lib/midi_state.h"
#include "kavri/src/lib/note_queue.h"
#include "kavri/src/lib/road_params.h"
#include "kavri/src/lib/sound_fade.h"
#include "kavri/src/lib/voice_pool.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

inline constexpr std::uint8_t no_preset_seen = 255;
// Output samples are held inside this bound whatever the chain and the gain do.
inline constexpr float output_limit = 4.0f;

// What reaches the host: a sample that is not finite becomes 0, the rest stay inside ±4.
[[nodiscard]] inline float guard_output_sample(float x) noexcept {
    if (!std::isfinite(x)) return 0.0f;
    return x < -output_limit ? -output_limit : (x > output_limit ? output_limit : x);
}

// The 5 ms one-pole coefficient for a rate; a rate that is zero, negative or not finite gets the
// 48 kHz value, so no smoothed value can run away from a bad activation.
[[nodiscard]] float smoothing_coeff_5ms(float sample_rate) noexcept;
// What a stolen voice's fade and a choke take off per sample: both last 3 ms.
[[nodiscard]] float steal_fade_step(float sample_rate) noexcept;
[[nodiscard]] float choke_fade_step(float sample_rate) noexcept;

class KavriPlugin final : public framework::Plugin {
public:
    // Main thread: the Init sound and eight idle voices. The effects chain is built once: by the
    // first activation for the host's rate, or for 44100 Hz by a use before any activation (a
    // chain for a rate that no host asked for would cost as much again). Without an editor maker
    // the instance has no editor.
    explicit KavriPlugin(EditorMaker make_editor = nullptr);
    [[nodiscard]] static std::unique_ptr<KavriPlugin> make_default() { return std::make_unique<KavriPlugin>(); }

    // Main thread.
    [[nodiscard]] const framework::param_map::HostParams& params() const override { return *host_params_; }
    // Main thread: the host activated the instance; rebuilds the chain at this rate. Always true.
    bool initialize(float sample_rate) override;
    // Audio thread: clears the chain and the pedal state; sounding voices go on.
    void reset() override;
    // Audio thread, once per block.
    void process(const framework::AudioOutput& output, const framework::ProcessContext& context) override;
    // Main thread.
    [[nodiscard]] std::string save_state() override;
    [[nodiscard]] bool restore_state(std::string json) override;

    // Main thread, once right after construction: the editor factory, holding its own references
    // to the shared handles; none without an editor maker.
    [[nodiscard]] std::shared_ptr<framework::gui::EditorFactory> editor() override;
    [[nodiscard]] const EditorHandles& editor_handles() const noexcept { return handles_; }
    // Main thread: the controllers as a fresh instance holds them (expression full, bend centred).
    [[nodiscard]] float midi_controller_start(framework::NoteEventKind kind, std::uint8_t cc) const override {
        return controller_value(MidiState::make(), kind, cc);
    }

    // Read access for the displays' tests and the framework's adapters.
    [[nodiscard]] const params::KavriParams& kavri_params() const noexcept { return *handles_.params; }
    [[nodiscard]] params::KavriParams& kavri_params() noexcept { return *handles_.params; }
    [[nodiscard]] const std::array<dsp::Voice, voice_count>& voices() const noexcept { return pool_.voices(); }
    [[nodiscard]] const MidiState& midi() const noexcept { return midi_; }
    [[nodiscard]] NoteQueue& note_queue() noexcept { return *handles_.note_queue; }
    [[nodiscard]] const dorvik::osc_buffer::OscBuffer& osc_buffer() const noexcept { return *handles_.osc_buffer; }
    [[nodiscard]] const dorvik::shared::SharedFloats& voice_display() const noexcept { return *handles_.voice_display; }
    [[nodiscard]] const dorvik::shared::SharedFloats& live_sources() const noexcept { return *handles_.live_sources; }
    [[nodiscard]] const dorvik::shared::SharedFloats& live_destinations() const noexcept { return *handles_.live_destinations; }
    [[nodiscard]] std::atomic<bool>& redraw_flag() noexcept { return *redraw_flag_; }
    [[nodiscard]] const DisplayFeed& display_feed() const noexcept { return *handles_.display_feed; }
    [[nodiscard]] const dorvik::effects::FxChain& fx_chain() const { return chain(); }
    [[nodiscard]] float sample_rate() const noexcept { return sample_rate_; }
    [[nodiscard]] float smooth_coeff() const noexcept { return smooth_coeff_; }
    [[nodiscard]] float pedal_smoothed() const noexcept { return pedal_smoothed_; }
    [[nodiscard]] float expression_smoothed() const noexcept { return expression_smoothed_; }
    // The old sound's fade after a new one arrived: whether it runs, and the frames it still
    // plays before the silence (the benchmark of the block that clears the chain times that one).
    [[nodiscard]] bool sound_fading() const noexcept { return fade_.active(); }
    [[nodiscard]] std::uint32_t sound_fade_frames_left() const noexcept { return fade_.frames_left(); }

private:
    // What a block carries from its start through its samples to the editor: whether an editor
    // watches (read once at the start), its length, the newest voice (fixed at the start), that
    // voice's sources and sums as it last rendered (the block-start controllers and none without
    // it), which the effect destinations and the displays take, the bend ratio, the controllers
    // that moved since the voices last saw them, and whether nothing could sound.
    struct Block {
        float tempo = 0.0f;
        framework::LatencyChannel* latency = nullptr;
        bool watched = false;
        std::uint32_t frames = 0;
        bool newest_valid = false;
        std::uint64_t newest_serial = 0;
        dsp::ModSourceValues published_sources{};
        const dsp::ModSums* newest_sums = nullptr;
        float bend_ratio = 1.0f;
        std::uint16_t controllers_moved = 0;
        bool silent = false;
    };
    // One sample of the voices: what their modulation is made from, whether the newest one shows
    // every source to an open editor (at the block's last sample), their summed output, and
    // whether the newest one sounded.
    struct VoiceSample {
        dsp::ModulationInputs inputs;
        bool shown = false;
        float left = 0.0f;
        float right = 0.0f;
        bool captured = false;
    };

    // The chain, built for 44100 Hz if no activation built it yet.
    dorvik::effects::FxChain& chain() const;
    void silence() noexcept;
    void apply_note_action(NoteAction action, Block& block) noexcept;
    void apply_note_item(const NoteItem& item) noexcept;
    // Whether anything could be heard that a new sound would cut off.
    [[nodiscard]] bool audible() const noexcept;

    // The block's set-up: effect order and switches, latency, a new sound's silence, the newest
    // voice, the parameters and the editor's notes.
    [[nodiscard]] Block start_block(const framework::ProcessContext& context);
    // Inside a whole reading: whether a new sound arrived (the editor's flag, or another Preset
    // value), taking the flag.
    [[nodiscard]] bool take_sound_change() noexcept;
    // Inside a whole reading: every parameter the block and its note starts take, all from one
    // sound.
    void read_parameters(float tempo) noexcept;
    // A new sound is in: the voices silenced and the chain cleared, unless the fade did that
    // already, then the sound read and the notes that waited for it started, the editor's first.
    // False while a sound is on its way again: the silence holds until it has arrived.
    [[nodiscard]] bool take_new_sound(Block& block) noexcept;
    // One frame of the old sound's fade: the gain of its output; at its end the new sound.
    [[nodiscard]] float step_fade(Block& block) noexcept;
    [[nodiscard]] dsp::ModSourceValues controller_sources() const noexcept;
    // After events: the bend ratio and the controllers that moved.
    void take_events(Block& block) noexcept;
    void take_controllers(Block& block) noexcept;
    // One sample's step of the parameters' ramps and, when a slot changed, of the routes.
    void step_road() noexcept;
    // False when nothing can sound in the block: no voice, no event, an idle chain and settled
    // controllers.
    [[nodiscard]] bool can_sound(std::span<const framework::NoteEvent> events) const noexcept;
    void render_silence(float* left, float* right, std::uint32_t frames) noexcept;
    // Samples from .. to - 1, with no event due inside.
    void render_span(float* left, float* right, std::uint32_t from, std::uint32_t to, Block& block) noexcept;
    void render_voice(dsp::Voice& v, Block& block, VoiceSample& sample) noexcept;
    // One sample's step of the expression pedal's smoothing, and the output gain it gives.
    [[nodiscard]] float output_gain() noexcept;
    // The chain's output of sample `s`, scaled, guarded, faded, shown to the scope and written.
    void write_output(float l, float r, float gain, float fade, std::uint32_t s, float* left, float* right) noexcept;
    // After the block, while an editor watches: the displays' values, and the redraw flag when
    // they changed.
    void publish(const Block& block);

    mutable std::unique_ptr<dorvik::effects::FxChain> fx_chain_;  // built on first need
    // The chain's input and the output gain of the samples render_span gathered for it.
    std::array<float, 128> gathered_left_{};
    std::array<float, 128> gathered_right_{};
    std::array<float, 128> gathered_gain_{};
    MidiState midi_ = MidiState::make();
    // The parameters and everything else the editor shares, held here once; the publisher
    // writes the display values through these same handles.
    const EditorHandles handles_;
    RoadParams road_;
    // The effect destinations' sums when no newest voice sounds (zeros outside the routes').
    dsp::ModSums fallback_sums_{};
    // Counts the rebuilds of the routes, so that a voice knows when its sums are stale.
    std::uint64_t routes_generation_ = 0;
    // The controller sources of the last sample, to tell the voices which of them moved.
    dsp::ModSourceValues controller_values_{};
    EditorMaker make_editor_ = nullptr;
    std::shared_ptr<EditorState> editor_state_;
    std::shared_ptr<std::atomic<bool>> redraw_flag_;
    // The voices and the notes on them; what the displays are sent after each block.
    VoicePool pool_;
    SoundFade fade_;
    // The last sample written, which tells whether an effect's tail still sounds.
    std::array<float, 2> last_output_{};
    DisplayPublisher publisher_;
    float sample_rate_ = 44100.0f;
    float dc_coeff_ = 0.99786514f;
    float smooth_coeff_ = smoothing_coeff_5ms(44100.0f);
    float steal_step_ = steal_fade_step(44100.0f);
    float choke_step_ = choke_fade_step(44100.0f);
    float pedal_smoothed_ = 0.0f;
    float pedal_latch_smoothed_ = 0.0f;
    float expression_smoothed_ = 1.0f;
    std::uint8_t current_preset_ = no_preset_seen;

    std::optional<framework::param_map::HostParams> host_params_;
    bool initialized_ = false;
};

}  // namespace kavri::lib
