// The Main page's four passive sound displays, drawn from the display snapshot on every pass:
// the grain (or VOSIM pulse train) of formant 1, the 40 ms waveform preview, the spectrum with
// its harmonics and formant badges, and one formant's resonance curve with its readout. Each
// draw starts with the common display background.
#pragma once

#include <cstddef>

#include "kavri/src/editor/display_snapshot.h"
#include "velmar/src/widgets/display_base.h"

namespace kavri::editor::displays {

using velmar::widgets::ParamMessage;

class GrainShapeView final : public velmar::widgets::SizedDisplay<GrainShapeView> {
public:
    explicit GrainShapeView(const DisplaySnapshot& snapshot) : snapshot_(snapshot) {}
    // GUI thread.
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;

private:
    DisplaySnapshot snapshot_;
};

class WaveformView final : public velmar::widgets::SizedDisplay<WaveformView> {
public:
    explicit WaveformView(const DisplaySnapshot& snapshot) : snapshot_(snapshot) {}
    // GUI thread.
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;

private:
    DisplaySnapshot snapshot_;
};

class SpectrumView final : public velmar::widgets::SizedDisplay<SpectrumView> {
public:
    SpectrumView(const DisplaySnapshot& snapshot, std::size_t focused) : snapshot_(snapshot), focused_(focused) {}
    // GUI thread.
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;

private:
    DisplaySnapshot snapshot_;
    std::size_t focused_;
};

class FormantPlot final : public velmar::widgets::SizedDisplay<FormantPlot> {
public:
    FormantPlot(const dsp::Formant& formant, bool highlighted) : formant_(formant), highlighted_(highlighted) {}
    // GUI thread.
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;

private:
    dsp::Formant formant_;
    bool highlighted_;
};

}  // namespace kavri::editor::displays
