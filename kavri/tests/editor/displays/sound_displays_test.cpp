// The sound displays: the grain and pulse functions, the preview's octave weights, the spectrum's
// bars and badges, the formant plot's readout, and golden images of all four from fixed snapshots.
#include "kavri/src/editor/displays/sound_displays.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <numbers>
#include <variant>
#include <vector>

#include "kavri/src/editor/displays/sound_curves.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/widgets/column.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/scene.h"

namespace kavri::editor::displays {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The tenor "a" at 146.83 Hz with a 3 ms rise and a 20 ms grain.
DisplaySnapshot tenor_a(bool vosim = false) {
    DisplaySnapshot s;
    s.pitch = 146.83f;
    s.rise = 0.003f;
    s.length = 0.02f;
    s.formants = {dsp::Formant{650, 80, 0}, dsp::Formant{1080, 90, -6}, dsp::Formant{2650, 120, -7},
                  dsp::Formant{2900, 130, -8}, dsp::Formant{3250, 140, -22}};
    s.vosim = vosim;
    return s;
}

TEST(FormantWave, FofGrainRisesDecaysAndLastsAtMostThirtyPeriods) {
    DisplaySnapshot s = tenor_a();
    const dsp::Formant f{650, 80, 0};
    EXPECT_EQ(formant_wave(s, f, -1e-4f).envelope, 0.0f);
    EXPECT_EQ(formant_wave(s, f, 0.0f).envelope, 0.0f) << "the attack starts from nothing";
    // Past the rise, before the release: the plain decaying sinusoid.
    const float t = 0.005f;
    const WaveSample mid = formant_wave(s, f, t);
    EXPECT_NEAR(mid.envelope, std::exp(-pi * 80 * t), 1e-5);
    EXPECT_NEAR(mid.value, mid.envelope * std::sin(2 * pi * 650 * t), 1e-5);
    EXPECT_EQ(formant_wave(s, f, 0.02f).envelope, 0.0f) << "the grain has ended";
    // A long grain at a high pitch is cut to 30 periods: 0.1 s at 300 Hz.
    s.length = 0.5f;
    s.pitch = 300;
    EXPECT_FLOAT_EQ(fof_grain_window(s), 0.1f);
    EXPECT_GT(formant_wave(s, {650, 5, 0}, 0.09f).envelope, 0.0f);
    EXPECT_EQ(formant_wave(s, {650, 5, 0}, 0.1f).envelope, 0.0f);
}

TEST(FormantWave, VosimPulsesDecayPerPulseAndTheirCountStaysWithinOneAndTheLength) {
    DisplaySnapshot s = tenor_a(true);
    struct Case {
        float pitch, length, frequency;
        int pulses;
    };
    for (const Case& c : {Case{146.83f, 0.02f, 650, 4},    // ⌊650 / 146.83⌋
                          Case{146.83f, 0.002f, 650, 1},   // round(1.3)
                          Case{1000, 0.02f, 650, 1},       // never below 1
                          Case{100, 0.0026f, 1000, 3}}) {  // round(2.6)
        s.pitch = c.pitch;
        s.length = c.length;
        EXPECT_EQ(vosim_pulse_count(s, c.frequency), c.pulses) << c.pitch << " " << c.length;
    }
    s = tenor_a(true);
    s.rise = 0.0003f;  // full-width pulses
    EXPECT_FLOAT_EQ(vosim_pulse_width(s), 1.0f);
    const dsp::Formant f{650, 80, 0};
    const float b = std::exp(-pi * 80 / 650);
    const WaveSample second = formant_wave(s, f, 1.5f / 650);  // the middle of pulse 1
    EXPECT_NEAR(second.envelope, b, 1e-5);
    EXPECT_NEAR(second.value, b, 1e-4) << "sin² peaks mid-pulse";
    EXPECT_EQ(formant_wave(s, f, 4.2f / 650).envelope, 0.0f) << "pulse 4 is past the count";
    s.rise = 0.02f;
    EXPECT_NEAR(vosim_pulse_width(s), 0.4f, 1e-5);
    EXPECT_EQ(formant_wave(s, f, 0.5f / 650).value, 0.0f) << "past the narrowed pulse";
}

TEST(WaveformPreview, OctaveWeightsKeepEverySecondPeriodAtOneAndFadeAtOneAndAHalf) {
    for (long k = 0; k < 12; ++k) {
        EXPECT_EQ(octave_weight(0, k), 1.0f);
        EXPECT_EQ(octave_weight(1, k), k % 2 == 1 ? 1.0f : 0.0f) << k;
        const float half = (k + 1) % 4 == 0 ? 1.0f : k % 2 == 1 ? 0.5f : 0.0f;  // 3, 7, 11 whole; 1, 5, 9 half
        EXPECT_EQ(octave_weight(1.5f, k), half) << k;
        EXPECT_EQ(octave_weight(3, k), (k + 1) % 8 == 0 ? 1.0f : 0.0f) << k;
    }
}

TEST(WaveformPreview, SumsOnlyTheGrainsThatCanStillSound) {
    DisplaySnapshot s = tenor_a();
    const PreviewSetup setup = preview_setup(s);
    EXPECT_FLOAT_EQ(setup.window, 0.02f);
    // A long grain at a high pitch: the window is 30 periods, not the whole length.
    s.pitch = 4000;
    s.length = 0.5f;
    EXPECT_NEAR(preview_setup(s).window, 30.0f / 4000, 1e-7);
    // At octave 1 the first period (k = 0) is silent until period 1 starts.
    s = tenor_a();
    s.octave = 1;
    const PreviewSetup one = preview_setup(s);
    const std::size_t n = 1000;
    const std::size_t before_period_1 = static_cast<std::size_t>(0.9f * one.period / preview_seconds * n);
    for (std::size_t i = 0; i < before_period_1; ++i)
        EXPECT_EQ(waveform_preview(i, n, one.period, one.window, s, one.amplitudes), 0.0f) << i;
    s.octave = 0;
    EXPECT_NE(waveform_preview(before_period_1 / 2, n, one.period, one.window, s, one.amplitudes), 0.0f);
}

TEST(Spectrum, BarsBadgesAndDepths) {
    const DisplaySnapshot s = tenor_a();
    EXPECT_EQ(spectrum_harmonics(146.83f).size(), 34u);  // ⌊5000 / 146.83⌋
    EXPECT_EQ(spectrum_harmonics(5000).size(), 1u);
    EXPECT_TRUE(spectrum_harmonics(5001).empty()) << "a pitch above 5 kHz draws no bars";
    const float peak = spectrum_peak(s.formants);
    EXPECT_NEAR(spectrum_depth(s.formants, peak, 650), 0.0f, 0.01f) << "F1 is the loudest";
    EXPECT_GT(spectrum_depth(s.formants, peak, 4990), 0.3f);
    Formants narrow{};
    for (auto& f : narrow) f = {1000, 10, 0};
    EXPECT_EQ(spectrum_depth(narrow, spectrum_peak(narrow), 4990), 1.0f) << "deeper than 54 dB sits on the base";

    const SpectrumBand band = SpectrumBand::of({10, 20, 500, 150});
    Formants high = s.formants;
    high[4].frequency = 5200;
    EXPECT_FALSE(spectrum_badge(band, high, peak, 4)) << "no badge above 5 kHz";
    const auto f1 = spectrum_badge(band, high, peak, 0);
    ASSERT_TRUE(f1);
    EXPECT_FLOAT_EQ(f1->x, 10 + 650.0f / 5000 * 500);
    EXPECT_FLOAT_EQ(f1->y, 29) << "at the peak the badge keeps 9 px below the top";
}

// A badge keeps its whole ring inside the panel's border at every width while it still spans its
// formant's column; away from the sides it stands right over the formant.
TEST(Spectrum, BadgesStayInsideThePlotOverTheirFormants) {
    const DisplaySnapshot s = tenor_a();
    const float peak = spectrum_peak(s.formants);
    for (const float width : {180.0f, 230.0f, 500.0f}) {
        const SpectrumBand band = SpectrumBand::of({10, 20, width, 150});
        for (const float hz : {0.0f, 20.0f, 300.0f, 2500.0f, 4800.0f, 4950.0f, 4990.0f, 5000.0f}) {
            Formants f = s.formants;
            f[4].frequency = hz;
            const auto at = spectrum_badge(band, f, peak, 4);
            ASSERT_TRUE(at) << width << " " << hz;
            const float column = band.x + hz / 5000 * width;
            EXPECT_GE(at->x - spectrum_badge_radius, band.x + 1) << width << " " << hz;
            EXPECT_LE(at->x + spectrum_badge_radius, band.x + width - 1) << width << " " << hz;
            if (column >= band.x + 1 && column <= band.x + width - 1) {
                EXPECT_LE(std::fabs(at->x - column), spectrum_badge_radius + 1e-3f)
                    << width << " " << hz << ": over it";
            }
            if (column >= band.x + spectrum_badge_inset && column <= band.x + width - spectrum_badge_inset) {
                EXPECT_FLOAT_EQ(at->x, column) << width << " " << hz << ": not moved";
            }
        }
    }
    // Narrower than a badge: in the middle, not outside it.
    const SpectrumBand narrow = SpectrumBand::of({10, 20, 12, 150});
    const auto at = spectrum_badge(narrow, s.formants, peak, 4);
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->x, 16);
}

TEST(FormantPlot, ReadoutFallsBackToShorterFormsAndThenToNone) {
    toolkit::testing::load_fonts();
    const dsp::Formant f{1080, 90, -6};
    auto width_of = [](const char* t) {
        return velmar::widgets::measure_text(t, velmar::widgets::fonts::mono, 9) + 10;
    };
    struct Case {
        float width;
        std::optional<std::string> text;
    };
    for (const Case& c : {Case{200, "1.08k · 90 · -6 dB"}, Case{width_of("1.08k · 90 · -6 dB") - 1, "1.08k · -6 dB"},
                          Case{width_of("1.08k · -6 dB") - 1, "1.08k"}, Case{width_of("1.08k") - 1, std::nullopt}})
        EXPECT_EQ(formant_plot_readout(f, c.width), c.text) << c.width;
    EXPECT_EQ(formant_plot_readout({650, 80, 0}, 200), "650 · 80 · +0 dB");
    EXPECT_FLOAT_EQ(formant_plot_peak({650, 80, 20}), 1.2f) << "capped";
}

// A 240 × 60 grain display as the Main page draws it.
velmar::testing::Scene grain_scene(const DisplaySnapshot& s) {
    velmar::testing::Script script(
        [s] {
            toolkit::widgets::Column<ParamMessage> column;
            column.push(GrainShapeView(s).width(toolkit::layout::px(240)).height(toolkit::layout::px(60)));
            return velmar::testing::El(std::move(column));
        },
        {240, 60});
    return velmar::testing::draw_scene(script);
}

// The plates under the captions, on their line 7 px above the bottom.
std::vector<velmar::testing::DrawnQuad> caption_plates(const velmar::testing::Scene& scene) {
    std::vector<velmar::testing::DrawnQuad> out;
    for (const auto& q : scene.quads_of(velmar::widgets::Palette::surface_4.with_alpha(0.85f)))
        if (q.bounds.y <= 60 - 7 - 5 && q.bounds.bottom() >= 60 - 7 + 5) out.push_back(q);
    return out;
}

// The grain display's captions as a 240 × 60 view draws them: each on a plate off the trace, the
// marker's name dropped where it would reach the right caption, one pulse in the singular.
TEST(GrainShape, CaptionsSitOnPlatesAndGiveWay) {
    toolkit::testing::load_fonts();
    struct Case {
        bool vosim;
        float rise, length;
        const char* right;
        bool marker_named;
    };
    for (const Case& c : {Case{false, 0.003f, 0.02f, "decay = bandwidth", true},
                          Case{true, 0.003f, 0.02f, "4 pulses · b 0.68", true},
                          Case{true, 0.0003f, 0.003f, "2 pulses · b 0.68", false},  // the widest pulse
                          Case{true, 0.02f, 0.001f, "1 pulse · b 0.68", true}}) {
        DisplaySnapshot s = tenor_a(c.vosim);
        s.rise = c.rise;
        s.length = c.length;
        const velmar::testing::Scene scene = grain_scene(s);
        const char* marker = c.vosim ? "width" : "rise";
        EXPECT_TRUE(scene.has_text(c.right)) << c.right;
        EXPECT_EQ(scene.has_text(marker), c.marker_named) << c.right << " rise " << c.rise;
        EXPECT_EQ(caption_plates(scene).size(), c.marker_named ? 2u : 1u) << c.right;
        // A pulse train's zero line, where its pulses' tails run, keeps above the plates.
        if (!c.vosim) continue;
        float lowest = 0;
        for (const auto& st : scene.strokes)
            if (st.color == velmar::widgets::Palette::accent)
                for (const auto& p : st.points) lowest = std::max(lowest, p.y);
        EXPECT_GT(lowest, 30) << c.right << ": the trace is drawn";
        EXPECT_LT(lowest, 60 - 7 - 6 - 1) << c.right;
    }
}

// A grain still loud under a caption (a long rise puts its peak there, as in Tenor Drone, Monks and
// Overtone Whistle) is drawn lower, its troughs and envelope keeping above the plates; a short
// rise, quiet by the time the captions come, keeps the trace's full height.
TEST(GrainShape, AGrainLoudUnderItsCaptionsKeepsAboveTheirPlates) {
    toolkit::testing::load_fonts();
    struct Case {
        float rise, length, frequency, bandwidth;
        bool full_height;
    };
    for (const Case& c : {Case{0.003f, 0.02f, 650, 80, true}, Case{0.002f, 0.006f, 382, 40, false},
                          Case{0.0066f, 0.02f, 115, 5, false}, Case{0.003f, 0.008f, 300, 20, false}}) {
        DisplaySnapshot s = tenor_a();
        s.rise = c.rise;
        s.length = c.length;
        s.formants[0] = {c.frequency, c.bandwidth, 0};
        const velmar::testing::Scene scene = grain_scene(s);
        const auto plates = caption_plates(scene);
        ASSERT_EQ(plates.size(), 2u) << c.rise;
        // The trace at full height, 0.4 of the display's height a side, reaches this low.
        float deepest = 0;
        for (float i = 0; i <= 480; ++i)
            deepest = std::max(deepest, -formant_wave(s, s.formants[0], i / 480 * fof_grain_window(s)).value);
        const float full_low = 30 + 24 * deepest;
        float lowest = 0, lowest_over_plates = 0;
        for (const auto& st : scene.strokes) {
            if (st.color != velmar::widgets::Palette::accent && st.color != velmar::widgets::Palette::line) continue;
            for (const auto& p : st.points) {
                if (st.color == velmar::widgets::Palette::accent) lowest = std::max(lowest, p.y);
                for (const auto& q : plates)
                    if (q.bounds.x - 1 <= p.x && p.x <= q.bounds.right() + 1)
                        lowest_over_plates = std::max(lowest_over_plates, p.y);
            }
        }
        const float plate_top = plates[0].bounds.y;
        EXPECT_GT(lowest_over_plates, 30) << c.rise << ": the trace runs over the plates";
        EXPECT_LT(lowest_over_plates, plate_top - 1) << c.rise << " " << c.frequency;
        if (c.full_height) {
            EXPECT_NEAR(lowest, full_low, 0.01f) << "where nothing collides the trace keeps its height";
        } else {
            EXPECT_GT(full_low, plate_top) << c.rise << ": at full height it would run into them";
            EXPECT_GT(lowest, 30 + 0.5f * (full_low - 30)) << c.rise << ": drawn lower, not flattened";
        }
    }
}

// The readout's plate keeps off the formant's peak: at the right where it fits there, else on the
// side away from the peak, shortened to fit beside it (F1 on the 75-px plots of a 900-px window).
TEST(FormantPlot, TheReadoutPlateKeepsOffThePeak) {
    toolkit::testing::load_fonts();
    struct Case {
        dsp::Formant formant;
        float width;
        bool left;
        const char* text;  // null: as the whole plot's width allows
    };
    for (const Case& c : {Case{{650, 80, 0}, 66, false, nullptr}, Case{{1500, 100, -6}, 66, false, nullptr},
                          Case{{3000, 130, -8}, 66, true, nullptr}, Case{{4800, 140, -20}, 66, true, nullptr},
                          Case{{700, 80, 0}, 75, false, "700"}, Case{{700, 80, 0}, 240, false, nullptr}}) {
        velmar::testing::Script script(
            [c] {
                toolkit::widgets::Column<ParamMessage> column;
                column.push(
                    FormantPlot(c.formant, true).width(toolkit::layout::px(c.width)).height(toolkit::layout::px(26)));
                return velmar::testing::El(std::move(column));
            },
            {c.width, 26});
        const velmar::testing::Scene scene = velmar::testing::draw_scene(script);
        const auto plates = scene.quads_of(velmar::widgets::Palette::surface_4.with_alpha(0.85f));
        ASSERT_EQ(plates.size(), 1u) << c.formant.frequency;
        const float peak_x = c.formant.frequency / 5000 * c.width;
        EXPECT_EQ(plates[0].bounds.x < c.width / 3, c.left) << c.formant.frequency;
        EXPECT_FALSE(plates[0].bounds.x - 2 <= peak_x && peak_x <= plates[0].bounds.right() + 2)
            << c.formant.frequency << " at " << c.width;
        const std::string text = c.text ? c.text : formant_plot_readout(c.formant, c.width).value_or("");
        EXPECT_TRUE(scene.has_text(text)) << text;
    }
}

// The four displays stacked as the Main page sizes them, from a fixed snapshot.
velmar::testing::El displays_column(const DisplaySnapshot& s) {
    using toolkit::layout::px;
    toolkit::widgets::Column<ParamMessage> column;
    column.spacing(4).padding(4);
    column.push(GrainShapeView(s).width(px(240)).height(px(60)));
    column.push(WaveformView(s).width(px(240)).height(px(36)));
    column.push(SpectrumView(s, 0).width(px(240)).height(px(150)));
    column.push(FormantPlot(s.formants[0], true).width(px(240)).height(px(26)));
    column.push(FormantPlot(s.formants[1], false).width(px(240)).height(px(26)));
    return column;
}

// The pictures each display kept, in drawing order (the spectrum keeps two, its grid and its
// envelope), from one frame of `ui`; held, so that a picture drawn anew cannot take an old one's place.
using Pictures = std::vector<std::shared_ptr<const toolkit::render::GeometryData>>;
Pictures kept_pictures(toolkit::app::UserInterface<ParamMessage>& ui) {
    toolkit::render::Renderer r;
    r.reset({248, 320});
    ui.draw(r, {}, toolkit::theme::InheritedStyle{velmar::widgets::Palette::text}, toolkit::core::Cursor::unavailable());
    Pictures out;
    for (const auto& c : r.scene().base)
        if (const auto* g = std::get_if<toolkit::render::GeometryCommand>(&c)) out.push_back(g->geometry);
    return out;
}

// The displays read the snapshot when they draw, and draw again only the pictures whose inputs
// moved: vibrato (the pitch alone) moves the preview and the spectrum's harmonics, and leaves the
// FOF grain, the envelope and the formant plots as they were.
TEST(SoundDisplays, APictureIsDrawnAgainOnlyWhenWhatItShowsMoved) {
    // Text shaped before the fonts are loaded stays shaped in the fallback face for the program.
    toolkit::testing::load_fonts();
    DisplaySnapshot s = tenor_a();
    toolkit::app::UserInterface<ParamMessage> ui(displays_column(s), {248, 320}, toolkit::widget::Tree{});
    const Pictures first = kept_pictures(ui);
    ASSERT_EQ(first.size(), 6u);  // grain, preview, grid, envelope, two plots
    EXPECT_EQ(kept_pictures(ui), first) << "nothing moved";

    s.pitch *= 1.01f;
    const Pictures vibrato = kept_pictures(ui);
    EXPECT_EQ(vibrato[0], first[0]) << "the grain";
    EXPECT_NE(vibrato[1], first[1]) << "the preview";
    for (std::size_t k = 2; k < 6; ++k) EXPECT_EQ(vibrato[k], first[k]) << k;

    s.formants[1].frequency = 1200;
    const Pictures moved = kept_pictures(ui);
    EXPECT_NE(moved[3], vibrato[3]) << "the envelope";
    EXPECT_EQ(moved[4], vibrato[4]) << "the first formant's plot";
    EXPECT_NE(moved[5], vibrato[5]) << "the second's";
}

TEST(SoundDisplaysGolden, FofAndVosimSnapshots) {
    for (const bool vosim : {false, true}) {
        DisplaySnapshot s = tenor_a(vosim);
        s.octave = vosim ? 0.0f : 1.5f;
        velmar::testing::Script script([s] { return displays_column(s); }, {248, 320});
        velmar::testing::expect_golden(script, vosim ? "sound_displays_vosim" : "sound_displays_fof", 0.005);
    }
}

// A long-rise grain, loud under both captions, drawn lower to keep above their plates.
TEST(SoundDisplaysGolden, ALongRiseGrainUnderItsCaptions) {
    DisplaySnapshot s = tenor_a();
    s.rise = 0.002f;
    s.length = 0.006f;
    s.formants[0] = {382, 40, 0};
    velmar::testing::Script script(
        [s] {
            toolkit::widgets::Column<ParamMessage> column;
            column.padding(4);
            column.push(GrainShapeView(s).width(toolkit::layout::px(240)).height(toolkit::layout::px(60)));
            return velmar::testing::El(std::move(column));
        },
        {248, 68});
    velmar::testing::expect_golden(script, "grain_fof_long_rise", 0.005);
}

}  // namespace
}  // namespace kavri::editor::displays
