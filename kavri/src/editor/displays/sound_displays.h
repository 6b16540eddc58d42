// The Main page's four passive sound displays, drawn from the display snapshot: the grain (or
// VOSIM pulse train) of formant 1, the 40 ms waveform preview, the spectrum with its harmonics and
// formant badges, and one formant's resonance curve with its readout. They read the editor's
// snapshot when they draw (the tick refreshes it; the view need not be built again for it), and
// each keeps its picture in its state while what the picture is drawn from stays the same, so a
// tick that moves only the pitch draws again only what the pitch moves. Each draw starts with the
// common display background.
#pragma once

#include <cstddef>
#include <optional>

#include "kavri/src/editor/display_snapshot.h"
#include "kavri/src/editor/displays/sound_curves.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/kept_picture.h"

namespace kavri::editor::displays {

using velmar::widgets::ParamMessage;

// What the four share: the sizes the page gives, the common background under each picture, and
// the state (of the display's own `State` type) that keeps the picture.
template <class Self, class State>
class SoundDisplay : public velmar::widgets::LeafWidget<Self, State> {
protected:
    // GUI thread.
    void paint(const velmar::widgets::Drawing& ctx) const final {
        const toolkit::core::Rectangle b = ctx.bounds();
        if (!b.intersects(ctx.viewport)) return;
        velmar::widgets::panel_background(ctx.r, b);
        static_cast<const Self&>(*this).draw_picture(ctx.r, ctx.template state<State>(), b);
    }
};

// The grain's picture depends on the pitch only through the window a FOF grain is cut to, and on
// the pitch and the length of a VOSIM train through its pulse count: vibrato leaves a FOF grain alone.
struct GrainLook {
    bool vosim = false;
    float rise = 0.0f;
    float window = 0.0f;  // FOF
    float pitch = 0.0f;   // VOSIM
    float length = 0.0f;  // VOSIM
    dsp::Formant f1;
    [[nodiscard]] static GrainLook of(const DisplaySnapshot& s);
    friend bool operator==(const GrainLook& a, const GrainLook& b);
};
struct GrainState {
    mutable velmar::widgets::KeptPicture<GrainLook> picture;  // filled while drawing
};

class GrainShapeView final : public SoundDisplay<GrainShapeView, GrainState> {
public:
    // The snapshot is borrowed for as long as the view lives.
    explicit GrainShapeView(const DisplaySnapshot& snapshot) : snapshot_(&snapshot) {}
    // GUI thread, from the common draw; `b` is the widget's bounds.
    void draw_picture(toolkit::render::Renderer& r, const GrainState& state, const toolkit::core::Rectangle& b) const;

private:
    // In the picture's coordinates.
    void draw_layer(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;
    // The texts, drawn over the kept picture rather than into it, so that they sit on the window's
    // pixel grid as every other text does.
    void paint_texts(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

    const DisplaySnapshot* snapshot_;
};

// The preview depends on all of the snapshot.
struct WaveformState {
    mutable velmar::widgets::KeptPicture<DisplaySnapshot> picture;
};

class WaveformView final : public SoundDisplay<WaveformView, WaveformState> {
public:
    explicit WaveformView(const DisplaySnapshot& snapshot) : snapshot_(&snapshot) {}
    void draw_picture(toolkit::render::Renderer& r, const WaveformState& state,
                      const toolkit::core::Rectangle& b) const;

private:
    void draw_layer(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

    const DisplaySnapshot* snapshot_;
};

// The spectrum in three layers, in drawing order: the grid (its size alone), the harmonic bars (the
// pitch and the envelope, drawn afresh), and the envelope with its badges and labels (the formants
// and the focused one). The envelope's peak is kept with the formants it was found for.
struct SpectrumLook {
    Formants formants{};
    std::size_t focused = 0;
    friend bool operator==(const SpectrumLook& a, const SpectrumLook& b);
};
struct SpectrumState {
    struct NoLook {
        friend bool operator==(NoLook, NoLook) = default;
    };
    mutable velmar::widgets::KeptPicture<NoLook> grid;
    mutable velmar::widgets::KeptPicture<SpectrumLook> envelope;
    mutable std::optional<SpectrumLook> peak_of;
    mutable float peak = 0.0f;
};

class SpectrumView final : public SoundDisplay<SpectrumView, SpectrumState> {
public:
    SpectrumView(const DisplaySnapshot& snapshot, std::size_t focused) : snapshot_(&snapshot), focused_(focused) {}
    void draw_picture(toolkit::render::Renderer& r, const SpectrumState& state,
                      const toolkit::core::Rectangle& b) const;

private:
    static void paint_grid(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b);
    void paint_harmonics(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b, float peak) const;
    void paint_envelope(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b, float peak) const;
    // The formants' badges and the axis, over the kept envelope (texts sit on the window's pixel grid).
    void paint_texts(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b, float peak) const;

    const DisplaySnapshot* snapshot_;
    std::size_t focused_;
};

struct FormantPlotLook {
    dsp::Formant formant;
    bool highlighted = false;
    friend bool operator==(const FormantPlotLook& a, const FormantPlotLook& b);
};
struct FormantPlotState {
    mutable velmar::widgets::KeptPicture<FormantPlotLook> picture;
};

class FormantPlot final : public SoundDisplay<FormantPlot, FormantPlotState> {
public:
    // The formant is borrowed for as long as the view lives.
    FormantPlot(const dsp::Formant& formant, bool highlighted) : formant_(&formant), highlighted_(highlighted) {}
    void draw_picture(toolkit::render::Renderer& r, const FormantPlotState& state,
                      const toolkit::core::Rectangle& b) const;

private:
    void draw_layer(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;
    // The texts, drawn over the kept picture rather than into it, so that they sit on the window's
    // pixel grid as every other text does.
    void paint_texts(toolkit::render::Renderer& r, const toolkit::core::Rectangle& b) const;

    const dsp::Formant* formant_;
    bool highlighted_;
};

}  // namespace kavri::editor::displays
