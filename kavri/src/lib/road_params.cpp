/*
 * Keeps the records read by the audio road in step with the parameters, rebuilding only what a
 * change touches. The constructor ties each ramped parameter to a field and a group bit; follow()
 * collects the bits of whatever moved at block start into pending_, and the next step() joins them
 * with the bits of running ramps and passes them to derive(). Fields of the plain group are read
 * as they stand, while the LFO rates and the matrix routes are computed again when their bits are
 * set.
 */
#include "kavri/src/lib/road_params.h"

#include <bit>
#include <utility>

#include "dorvik/src/params/enums/voice_model.h"

namespace kavri::lib {

namespace {

// An enumeration index as the byte the runtime's range rules expect: anything outside a byte
// becomes 255, which every rule treats as out of range.
std::uint8_t index_byte(std::int32_t index) noexcept {
    // A bare cast would wrap 256 to 0, which looks like a valid choice; here both -1 and 256 give
    // 255.
    return index >= 0 && index <= 255 ? static_cast<std::uint8_t>(index) : 255;
}

}  // namespace

RoadParams::RoadParams(params::KavriParams& p) : p_(p), fx_(p.fx) {
    for (std::size_t k = 0; k < dsp::formant_count; ++k) fields_.bind(p.formants[k].hz, voice_.formant_hz[k], plain);
    for (std::size_t k = 0; k < dsp::formant_count; ++k) fields_.bind(p.formants[k].db, voice_.formant_db[k], plain);
    fields_.bind(p.rise, voice_.rise, plain, 0.001f);
    fields_.bind(p.g_dec, voice_.decay, plain);
    fields_.bind(p.len, voice_.length, plain, 0.001f);
    fields_.bind(p.oct, voice_.octave, plain);
    fields_.bind(p.vx, voice_.pad_x, plain);
    fields_.bind(p.vy, voice_.pad_y, plain);
    fields_.bind(p.vib_r, voice_.vibrato_rate, plain);
    fields_.bind(p.vib_d, voice_.vibrato_depth, plain);
    fields_.bind(p.jitter, voice_.jitter, plain);
    fields_.bind(p.breath, voice_.breath, plain);
    fields_.bind(p.glide, voice_.glide, plain);
    fields_.bind(p.spread, spread_, plain);
    for (auto [group, env] : {std::pair{&p.env1, &env1_}, std::pair{&p.env2, &env2_}}) {
        fields_.bind(group->atk, env->attack, plain);
        fields_.bind(group->dec, env->decay, plain);
        fields_.bind(group->sus, env->sustain, plain);
        fields_.bind(group->rel, env->release, plain);
    }
    fields_.bind(p.lfo1.rate, lfo_hz_[0], lfo1_rate);
    fields_.bind(p.lfo2.rate, lfo_hz_[1], lfo2_rate);
    // Only the amount ramps; the rest of each slot is filled in by read_choices(), which reports
    // under the same group bit.
    for (std::size_t i = 0; i < slots_.size(); ++i) fields_.bind(p.mod.slots[i].amt, slots_[i].amount, slots);
    fields_.bind(p.width, width_, plain);
    fields_.bind(p.gain, gain_, plain);
    // Nothing is derived yet: the first step derives everything.
    pending_ = plain | lfo1_rate | lfo2_rate | slots;
}

// Compares the parameters that switch without a ramp with the values kept from the last call,
// stores those that differ and returns their group bits. Unchanged choices return 0, so they cause
// no rebuild.
std::uint32_t RoadParams::read_choices() noexcept {
    std::uint32_t moved = 0;
    const std::int32_t table_index = p_.table.index();
    // An index outside 0 ... 3 selects table 0, so voice_.table stays within the four.
    const std::uint8_t table = table_index >= 0 && table_index < 4 ? static_cast<std::uint8_t>(table_index) : 0;
    const bool vosim = p_.model.index() == static_cast<std::int32_t>(dorvik::params::VoiceModel::Vosim);
    const std::int32_t bend = p_.bend.value();
    if (table != voice_.table || vosim != voice_.vosim || bend != bend_) {
        voice_.table = table;
        voice_.vosim = vosim;
        bend_ = bend;
        moved |= plain;
    }

    const std::array<const dorvik::params::LfoParams*, 2> lfos{&p_.lfo1, &p_.lfo2};
    for (std::size_t i = 0; i < lfos.size(); ++i) {
        const LfoChoices c{index_byte(lfos[i]->shape.index()), index_byte(lfos[i]->sync.index()),
                           lfos[i]->delay.value()};
        if (!(c == lfo_choices_[i])) {
            lfo_choices_[i] = c;
            moved |= i == 0 ? lfo1_rate : lfo2_rate;
        }
    }

    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const auto& s = p_.mod.slots[i];
        // The slot's current amount is passed in, not the parameter's target, so that a running
        // ramp is not cut short. The comparison below leaves the amount out, since fields_ reports
        // its changes.
        const dsp::ModSlotRecord r = dsp::make_mod_slot_record(slots_[i].amount, s.dst.index(), s.via.index(),
                                                               s.src.index(), s.flip.value(), s.byp.value());
        dsp::ModSlotRecord& old = slots_[i];
        if (r.destination != old.destination || r.via != old.via || r.source != old.source || r.flip != old.flip ||
            r.bypass != old.bypass) {
            old = r;
            moved |= slots;
        }
    }
    return moved;
}

bool RoadParams::follow(float tempo, float sample_rate) noexcept {
    std::uint32_t moved = fields_.follow() | read_choices();
    // Bitwise, so that a NaN tempo or rate that stays counts as unchanged.
    if (std::bit_cast<std::uint32_t>(tempo) != std::bit_cast<std::uint32_t>(tempo_) ||
        std::bit_cast<std::uint32_t>(sample_rate) != std::bit_cast<std::uint32_t>(sample_rate_)) {
        tempo_ = tempo;
        sample_rate_ = sample_rate;
        // Tempo and sample rate both enter dsp::lfo_rate, so a change of either makes both LFO
        // rates stale.
        moved |= lfo1_rate | lfo2_rate;
    }
    fx_.follow(tempo);
    // The bits are added, not assigned, so those of an earlier follow(), or of the constructor,
    // last until a step() takes them.
    pending_ |= moved;
    return moved != 0;
}

// With moved = 12 (lfo2_rate and slots), the first LFO is skipped, the second is computed again
// and the routes are rebuilt, giving true. With moved = 1 nothing is rebuilt and the result is
// false.
bool RoadParams::derive(std::uint32_t moved) noexcept {
    const std::array<const dorvik::params::LfoParams*, 2> lfos{&p_.lfo1, &p_.lfo2};
    for (std::size_t i = 0; i < lfos.size(); ++i) {
        if ((moved & (i == 0 ? lfo1_rate : lfo2_rate)) == 0) continue;
        const LfoChoices& c = lfo_choices_[i];
        lfo_[i] = dsp::lfo_rate(lfo_hz_[i], c.shape, c.division, tempo_, lfos[i]->sync_enabled, c.delay,
                                lfos[i]->delay_enabled, sample_rate_);
    }
    if ((moved & slots) == 0) return false;
    // The old routes must be saved before they are overwritten. While an amount ramps this happens
    // at every step, so previous_routes_ is then one sample old.
    previous_routes_ = routes_;
    routes_ = dsp::mod_routes(slots_);
    return true;
}

}  // namespace kavri::lib
