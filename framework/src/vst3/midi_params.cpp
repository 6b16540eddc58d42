/*
 * Maps each pair of MIDI channel and control to one flat parameter number and back, and keeps the
 * current value of each number. A channel owns a block of 130 consecutive numbers, so the offset
 * from the first reserved number, divided by 130, gives the channel, and the remainder gives the
 * control. Queue points become note events through this split. Stored values and event values go
 * through the same clamp to 0..1.
 */
#include "framework/src/vst3/midi_params.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace framework::vst3 {

std::optional<std::uint32_t> midi_param_number(std::int32_t channel, std::int32_t control) noexcept {
    if (channel < 0 || channel >= static_cast<std::int32_t>(midi_channels)) return std::nullopt;
    if (control < 0 || control >= static_cast<std::int32_t>(midi_controls_per_channel)) return std::nullopt;
    // Channel 2, control 7 gives the offset 2 * 130 + 7 = 267; the way back is 267 / 130 = 2 and
    // 267 % 130 = 7.
    return param_map::first_reserved_host_number + static_cast<std::uint32_t>(channel) * midi_controls_per_channel +
           static_cast<std::uint32_t>(control);
}

namespace {

// Callers check is_midi_param first: below the first reserved number the unsigned subtraction
// would wrap and give a meaningless control.
std::uint32_t control_of(std::uint32_t number) noexcept {
    return (number - param_map::first_reserved_host_number) % midi_controls_per_channel;
}

NoteEventKind kind_of(std::uint32_t control) noexcept {
    if (control == midi_channel_pressure_control) return NoteEventKind::midi_channel_pressure;
    if (control == midi_pitch_bend_control) return NoteEventKind::midi_pitch_bend;
    return NoteEventKind::midi_cc;
}

// Controllers are 0..127; pressure and bend carry no number.
std::uint8_t cc_of(std::uint32_t control) noexcept {
    return control < midi_channel_pressure_control ? static_cast<std::uint8_t>(control) : 0;
}

// Decided by the value's bits, not by comparisons: the audio thread treats subnormals as zero, so a
// clamp let a negative one through unchanged. Every negative value and every subnormal gives 0.
double unit(double value) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    constexpr std::uint64_t exponent = std::uint64_t{0x7ff} << 52;
    // An exponent of all ones is an infinity or NaN. These give 0 too, which covers the plug-in's
    // start values, as the constructor passes them in unchecked.
    if ((bits & sign) != 0 || (bits & exponent) == 0 || (bits & exponent) == exponent) return 0.0;
    return std::min(value, 1.0);
}

}  // namespace

std::optional<NoteEvent> midi_param_event(std::uint32_t number, double value, std::uint32_t timing) noexcept {
    if (!is_midi_param(number) || !std::isfinite(value)) return std::nullopt;
    const std::uint32_t offset = number - param_map::first_reserved_host_number;
    const std::uint32_t control = control_of(number);
    NoteEvent out;
    out.timing = timing;
    out.channel = static_cast<std::uint8_t>(offset / midi_controls_per_channel);
    out.value = static_cast<float>(unit(value));
    out.kind = kind_of(control);
    out.cc = cc_of(control);
    return out;
}

std::string midi_param_title(std::uint32_t number) {
    if (!is_midi_param(number)) return {};
    const std::uint32_t offset = number - param_map::first_reserved_host_number;
    const std::uint32_t control = control_of(number);
    // Channels count from 0 in the number and from 1 in the title, so offset 267 reads "MIDI Ch 3
    // CC 7".
    std::string title = "MIDI Ch " + std::to_string(offset / midi_controls_per_channel + 1) + " ";
    if (control == midi_channel_pressure_control) return title + "Channel Pressure";
    if (control == midi_pitch_bend_control) return title + "Pitch Bend";
    return title + "CC " + std::to_string(control);
}

MidiParamValues::MidiParamValues(const Plugin& plugin) {
    for (std::uint32_t control = 0; control < midi_controls_per_channel; ++control) {
        // The plug-in is asked without a channel, so one block of 130 start values serves all 16
        // channels.
        start_[control] = unit(plugin.midi_controller_start(kind_of(control), cc_of(control)));
    }
    for (std::uint32_t i = 0; i < midi_param_count; ++i) {
        // Relaxed order is enough here and below, since each value stands alone and no other data
        // is published through it.
        current_[i].store(start_[i % midi_controls_per_channel], std::memory_order_relaxed);
    }
}

double MidiParamValues::start(std::uint32_t number) const noexcept {
    return is_midi_param(number) ? start_[control_of(number)] : 0.0;
}

double MidiParamValues::current(std::uint32_t number) const noexcept {
    if (!is_midi_param(number)) return 0.0;
    return current_[number - param_map::first_reserved_host_number].load(std::memory_order_relaxed);
}

void MidiParamValues::received(std::uint32_t number, double value) noexcept {
    // A value that is not finite leaves the last one in place; unit alone would have turned it
    // into 0.
    if (!is_midi_param(number) || !std::isfinite(value)) return;
    current_[number - param_map::first_reserved_host_number].store(unit(value), std::memory_order_relaxed);
}

}  // namespace framework::vst3
