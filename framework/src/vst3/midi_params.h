// The wrapper's own hidden parameters that carry MIDI controllers into the plug-in: 16 channels of
// 130 (controllers 0..127, channel pressure, pitch bend) from the first reserved host number up.
#pragma once

#include "framework/src/param_map/host_number.h"
#include "framework/src/plugin/note_event.h"
#include "framework/src/plugin/plugin.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace framework::vst3 {

inline constexpr std::uint32_t midi_channels = 16;
inline constexpr std::uint32_t midi_controls_per_channel = 130;
inline constexpr std::uint32_t midi_param_count = midi_channels * midi_controls_per_channel;  // 2080
inline constexpr std::uint32_t midi_channel_pressure_control = 128;
inline constexpr std::uint32_t midi_pitch_bend_control = 129;

[[nodiscard]] constexpr bool is_midi_param(std::uint32_t number) noexcept {
    return number >= param_map::first_reserved_host_number &&
           number - param_map::first_reserved_host_number < midi_param_count;
}

// Nothing for a channel past 15 or a control past 129.
[[nodiscard]] std::optional<std::uint32_t> midi_param_number(std::int32_t channel, std::int32_t control) noexcept;

// The controller event that one point of a hidden MIDI parameter's queue stands for; nothing for
// numbers outside the range or values that are not finite.
[[nodiscard]] std::optional<NoteEvent> midi_param_event(std::uint32_t number, double value,
                                                        std::uint32_t timing) noexcept;

// The title a host shows for the hidden parameter (main thread; allocates).
[[nodiscard]] std::string midi_param_title(std::uint32_t number);

// The value each hidden parameter reports: where the plug-in says its controller starts, then the
// last value a block brought it. A host that echoes every reported value back (as some do when
// they reopen a project) so hands the plug-in what it already has.
class MidiParamValues {
public:
    // Main thread.
    explicit MidiParamValues(const Plugin& plugin);

    // Any thread; 0 for numbers outside the range.
    [[nodiscard]] double start(std::uint32_t number) const noexcept;
    [[nodiscard]] double current(std::uint32_t number) const noexcept;
    // Audio thread: a point of the parameter's queue reached the plug-in.
    void received(std::uint32_t number, double value) noexcept;

private:
    static_assert(std::atomic<double>::is_always_lock_free);
    std::array<double, midi_controls_per_channel> start_{};
    std::array<std::atomic<double>, midi_param_count> current_;
};

}  // namespace framework::vst3
