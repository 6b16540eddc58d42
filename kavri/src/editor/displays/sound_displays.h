// The Main page's four passive sound displays, drawn from the display snapshot on every pass:
// the grain (or VOSIM pulse train) of formant 1, the 40 ms waveform preview, the spectrum with
// its harmonics and formant badges, and one formant's resonance curve with its readout. Each
// draw starts with the common display background.
#pragma once

#include <cstddef>

#include "kavri/src/editor/display_snapshot.h"
#include "velmar/src/widgets/display_base.h"
#include "velmar/src/widgets/drawing.h"

namespace kavri::editor::displays {

using velmar::widgets::ParamMessage;

// What the four share: the sizes the page gives, and the common background under each picture.
template <class Self>
class SoundDisplay : public velmar::widgets::SizedDisplay<Self> {
public:
    // GUI thread.
    void draw(const toolkit::widget::Tree&, toolkit::render::Renderer& r, const toolkit::theme::Theme&,
              const toolkit::theme::InheritedStyle&, toolkit::layout::Layout layout, toolkit::core::Cursor,
              const toolkit::core::Rectangle& viewport) const final {
        const toolkit::core::Rectangle b = layout.bounds();
        if (!b.intersects(viewport)) return;
        velmar::widgets::panel_background(r, b);
        static_cast<const Self&>(*this).paint(r, b);
    }
};

class GrainShapeView final : public SoundDisplay<GrainShapeView> {
public:
    explicit GrainShapeView(const DisplaySnapshot& snapshot) : snapshot_(snapshot) {}
    void paint(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

private:
    DisplaySnapshot snapshot_;
};

class WaveformView final : public SoundDisplay<WaveformView> {
public:
    explicit WaveformView(const DisplaySnapshot& snapshot) : snapshot_(snapshot) {}
    void paint(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

private:
    DisplaySnapshot snapshot_;
};

class SpectrumView final : public SoundDisplay<SpectrumView> {
public:
    SpectrumView(const DisplaySnapshot& snapshot, std::size_t focused) : snapshot_(snapshot), focused_(focused) {}
    void paint(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

private:
    DisplaySnapshot snapshot_;
    std::size_t focused_;
};

class FormantPlot final : public SoundDisplay<FormantPlot> {
public:
    FormantPlot(const dsp::Formant& formant, bool highlighted) : formant_(formant), highlighted_(highlighted) {}
    void paint(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

private:
    dsp::Formant formant_;
    bool highlighted_;
};

}  // namespace kavri::editor::displays
