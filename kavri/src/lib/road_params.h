// What the audio road reads of the parameters every sample, kept from sample to sample: the
// parameters are looked at once per block (the framework splits a block at every automation
// point, so that is where host values change) and only the ramps that run are stepped, so a
// settled sound costs nothing here per sample. Every record equals, sample by sample, what
// reading each parameter through its smoother would give.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/params/fx_snapshot.h"
#include "framework/src/params/smoothed_fields.h"
#include "kavri/src/dsp/envelope.h"
#include "kavri/src/dsp/voice_lfo.h"
#include "kavri/src/dsp/mod_matrix.h"
#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

class RoadParams {
public:
    // Main thread: binds the parameters; follow() must run before the first sample is read.
    explicit RoadParams(params::KavriParams& p);
    RoadParams(const RoadParams&) = delete;
    RoadParams& operator=(const RoadParams&) = delete;

    // Audio thread, at block start: values published since, the choices, the tempo and the rate.
    // True when any of them moved.
    [[nodiscard]] bool follow(float tempo, float sample_rate) noexcept;

    // Audio thread, once per sample before anything is read. True when the matrix's routes were
    // rebuilt (a slot changed), so that sums of destinations no route writes any more are cleared.
    bool step() noexcept {
        fx_.step();
        const std::uint32_t moved = fields_.step() | std::exchange(pending_, 0U);
        if (moved == 0) [[likely]]
            return false;
        return derive(moved);
    }

    [[nodiscard]] const dsp::VoiceSettings& voice() const noexcept { return voice_; }
    [[nodiscard]] const dsp::EnvelopeSettings& env1() const noexcept { return env1_; }
    [[nodiscard]] const dsp::EnvelopeSettings& env2() const noexcept { return env2_; }
    [[nodiscard]] const dsp::LfoRate& lfo1() const noexcept { return lfo_[0]; }
    [[nodiscard]] const dsp::LfoRate& lfo2() const noexcept { return lfo_[1]; }
    [[nodiscard]] const dsp::ModRoutes& routes() const noexcept { return routes_; }
    // The routes as they were before the last rebuild.
    [[nodiscard]] const dsp::ModRoutes& previous_routes() const noexcept { return previous_routes_; }
    [[nodiscard]] const dorvik::effects::FxSettings& fx() const noexcept { return fx_.settings(); }
    // True while a ramp of the effects' settings runs; once false, fx() holds still for the rest
    // of the block.
    [[nodiscard]] bool fx_ramping() const noexcept { return fx_.ramping(); }
    [[nodiscard]] float spread() const noexcept { return spread_; }
    [[nodiscard]] float width() const noexcept { return width_; }
    [[nodiscard]] float gain() const noexcept { return gain_; }
    [[nodiscard]] std::int32_t bend() const noexcept { return bend_; }

private:
    // What a change of a bound field or a choice means for the records derived from them.
    enum Group : std::uint32_t { plain = 1, lfo1_rate = 2, lfo2_rate = 4, slots = 8 };
    struct LfoChoices {
        std::uint8_t shape = 0;
        std::uint8_t division = 0;
        float delay = 0.0f;
        friend bool operator==(const LfoChoices&, const LfoChoices&) = default;
    };

    [[nodiscard]] std::uint32_t read_choices() noexcept;
    bool derive(std::uint32_t moved) noexcept;

    params::KavriParams& p_;
    dsp::VoiceSettings voice_;
    dsp::EnvelopeSettings env1_;
    dsp::EnvelopeSettings env2_;
    std::array<float, 2> lfo_hz_{};
    std::array<LfoChoices, 2> lfo_choices_{};
    std::array<dsp::LfoRate, 2> lfo_{};
    dsp::ModSlots slots_{};
    dsp::ModRoutes routes_;
    dsp::ModRoutes previous_routes_;
    float spread_ = 0.0f;
    float width_ = 0.0f;
    float gain_ = 0.0f;
    std::int32_t bend_ = 0;
    float tempo_ = 0.0f;
    float sample_rate_ = 0.0f;
    std::uint32_t pending_ = 0;
    framework::params::SmoothedFields fields_;
    dorvik::params::FxSnapshot fx_;
};

}  // namespace kavri::lib
