// The pure functions behind the Main page's sound displays: one formant's grain or pulse train
// in time, the 40 ms preview summed period by period, the formant envelope over 0..5 kHz and one
// formant's resonance curve, with the few placements the displays derive from them. All of them
// read a DisplaySnapshot, never audio samples, so the grain display and the preview agree.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/editor/display_snapshot.h"
#include "toolkit/src/core/geometry.h"

namespace kavri::editor::displays {

using Formants = std::array<dsp::Formant, dsp::formant_count>;
using Amplitudes = std::array<float, dsp::formant_count>;

inline constexpr float preview_seconds = 0.04f;  // the waveform preview's window
inline constexpr float spectrum_top_hz = 5000.0f;

struct WaveSample {
    float value = 0.0f;
    float envelope = 0.0f;
};

// A FOF grain never outlasts 30 periods: min(length, 30 / max(pitch, 1)).
[[nodiscard]] float fof_grain_window(const DisplaySnapshot& s) noexcept;
// VOSIM: pulses per period for a formant at `frequency`, 1 .. round(length · F).
[[nodiscard]] int vosim_pulse_count(const DisplaySnapshot& s, float frequency) noexcept;
// VOSIM: the share of a pulse slot that the sin² pulse fills, 1 at 0.3 ms rise down to 0.4 at 20 ms.
[[nodiscard]] float vosim_pulse_width(const DisplaySnapshot& s) noexcept;

// One formant's signal `t` seconds after a period starts, and its envelope.
[[nodiscard]] WaveSample formant_wave(const DisplaySnapshot& s, const dsp::Formant& f, float t) noexcept;

// A FOF grain's attack and release, which every formant's grain of one snapshot shares: its
// shape `t` seconds into the grain, none outside it.
class FofShape {
public:
    explicit FofShape(const DisplaySnapshot& s) noexcept;
    [[nodiscard]] std::optional<float> at(float t) const noexcept;

private:
    float length_, rise_, release_;
};
// One formant's FOF grain at `t` with the grain's shape there: the decay, then the carrier.
[[nodiscard]] WaveSample fof_formant_wave(const dsp::Formant& f, float t, float shape) noexcept;

// How much of the grain started on period k sounds at the octave setting: every period at 0,
// every second (odd k) at 1, every fourth at 2, every eighth at 3, fading in between.
[[nodiscard]] float octave_weight(float octave, long k) noexcept;

// The five amplitudes and the window (s) the preview sums with.
struct PreviewSetup {
    Amplitudes amplitudes{};
    float period = 0.0f;
    float window = 0.0f;
};
[[nodiscard]] PreviewSetup preview_setup(const DisplaySnapshot& s) noexcept;
// Sample i of n + 1 over the 40 ms window: the grains still sounding from the periods that have
// started, weighted by the octave setting.
[[nodiscard]] float waveform_preview(std::size_t i, std::size_t n, float period, float window, const DisplaySnapshot& s,
                                     const Amplitudes& amplitudes) noexcept;

// The formant envelope at f Hz, its peak over 0..4990 Hz (at least 1e-9) and the depth of f
// below that peak on the 54 dB scale, 0 (the peak) .. 1 (−54 dB and below).
[[nodiscard]] float spectrum_envelope(const Formants& formants, float f) noexcept;
[[nodiscard]] float spectrum_peak(const Formants& formants) noexcept;
[[nodiscard]] float spectrum_depth(const Formants& formants, float peak, float f) noexcept;

// The spectrum's plot band inside its bounds: 22 px below the top to 20 px above the bottom.
struct SpectrumBand {
    float x = 0, y = 0, width = 0, top = 0, bottom = 0;
    [[nodiscard]] static SpectrumBand of(const toolkit::core::Rectangle& b) noexcept {
        return {b.x, b.y, b.width, b.y + 22, b.y + b.height - 20};
    }
    [[nodiscard]] float y_of_depth(float depth) const noexcept { return top + depth * (bottom - top); }
};
// Column i of the envelope curve.
[[nodiscard]] toolkit::core::Point spectrum_curve(std::size_t i, const SpectrumBand& band, const Formants& formants,
                                                  float peak) noexcept;
// The harmonics drawn as bars: n · pitch up to 5 kHz, none for a pitch above it.
[[nodiscard]] std::vector<float> spectrum_harmonics(float pitch);
// A formant badge's outer ring and the disc inside it.
inline constexpr float spectrum_badge_radius = 8.6f;
inline constexpr float spectrum_badge_inner_radius = 7.4f;
// The nearest a badge's centre comes to the plot's sides: its ring stays inside the panel's 1-px border.
inline constexpr float spectrum_badge_inset = spectrum_badge_radius + 1.0f;
// The badge of formant j: its centre, or none above 5 kHz. It sits over its formant, moved in from
// a side only as far as keeps the whole ring inside the border, so that it still spans the
// formant's column.
[[nodiscard]] std::optional<toolkit::core::Point> spectrum_badge(const SpectrumBand& band, const Formants& formants,
                                                                 float peak, std::size_t j) noexcept;

// Column i of one formant's resonance curve in `bounds`, peaking `peak` (≤ 1.2) times the height.
[[nodiscard]] toolkit::core::Point formant_plot_curve(std::size_t i, const toolkit::core::Rectangle& bounds,
                                                      const dsp::Formant& f, float peak) noexcept;
[[nodiscard]] float formant_plot_peak(const dsp::Formant& f) noexcept;
// The longest readout that fits `width` − 10 at 9 px in Geist Mono: "f · b · ±l dB", "f · ±l dB",
// "f", or none.
[[nodiscard]] std::optional<std::string> formant_plot_readout(const dsp::Formant& f, float width);

}  // namespace kavri::editor::displays
