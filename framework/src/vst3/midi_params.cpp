#include "framework/src/vst3/midi_params.h"

#include <algorithm>
#include <cmath>

namespace framework::vst3 {

std::optional<std::uint32_t> midi_param_number(std::int32_t channel, std::int32_t control) noexcept {
    if (channel < 0 || channel >= static_cast<std::int32_t>(midi_channels)) return std::nullopt;
    if (control < 0 || control >= static_cast<std::int32_t>(midi_controls_per_channel)) return std::nullopt;
    return param_map::first_reserved_host_number + static_cast<std::uint32_t>(channel) * midi_controls_per_channel +
           static_cast<std::uint32_t>(control);
}

std::optional<NoteEvent> midi_param_event(std::uint32_t number, double value, std::uint32_t timing) noexcept {
    if (!is_midi_param(number) || !std::isfinite(value)) return std::nullopt;
    const std::uint32_t offset = number - param_map::first_reserved_host_number;
    const std::uint32_t control = offset % midi_controls_per_channel;
    NoteEvent out;
    out.timing = timing;
    out.channel = static_cast<std::uint8_t>(offset / midi_controls_per_channel);
    out.value = static_cast<float>(std::clamp(value, 0.0, 1.0));
    if (control == midi_channel_pressure_control) {
        out.kind = NoteEventKind::midi_channel_pressure;
    } else if (control == midi_pitch_bend_control) {
        out.kind = NoteEventKind::midi_pitch_bend;
    } else {
        out.kind = NoteEventKind::midi_cc;
        out.cc = static_cast<std::uint8_t>(control);
    }
    return out;
}

std::string midi_param_title(std::uint32_t number) {
    if (!is_midi_param(number)) return {};
    const std::uint32_t offset = number - param_map::first_reserved_host_number;
    const std::uint32_t control = offset % midi_controls_per_channel;
    std::string title = "MIDI Ch " + std::to_string(offset / midi_controls_per_channel + 1) + " ";
    if (control == midi_channel_pressure_control) return title + "Channel Pressure";
    if (control == midi_pitch_bend_control) return title + "Pitch Bend";
    return title + "CC " + std::to_string(control);
}

double midi_param_default(std::uint32_t number) noexcept {
    if (!is_midi_param(number)) return 0.0;
    const std::uint32_t control = (number - param_map::first_reserved_host_number) % midi_controls_per_channel;
    return control == midi_pitch_bend_control ? 0.5 : 0.0;
}

}  // namespace framework::vst3
