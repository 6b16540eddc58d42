/*
 * Lays out the Main page as two rows of cards, built anew from the parameters and the editor's
 * state on each call. Controls and displays are created with the message type of their own library
 * and mapped to EditorMessage by the small helpers at the top, so a card can mix plain knobs,
 * modulated knobs and displays. One highlighted formant is worked out first and handed to both the
 * spectrum and the formant rows, which keeps them in step. Nothing here changes the sound
 * directly: presses, drags and hovering leave as messages.
 */
#include "kavri/src/editor/pages/main_page_view.h"

#include <algorithm>
#include <array>
#include <string>

#include "kavri/src/editor/displays/sound_displays.h"
#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/displays/vowel_pad.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/pick_list.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/modulation/mod_page.h"
#include "velmar/src/modulation/modulated_control.h"
#include "velmar/src/modulation/routing_row.h"
#include "velmar/src/panels/lfo_env_panels.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/src/widgets/segmented.h"

namespace kavri::editor::pages {
namespace {

using E = toolkit::widget::Element<EditorMessage>;
using framework::params::FloatParam;
using toolkit::core::Alignment;
using toolkit::core::Color;
using toolkit::layout::Length;
using toolkit::layout::px;
using velmar::builders::caption_text;
using velmar::builders::legend_entry;
using velmar::builders::legend_entry_with_size;
using velmar::builders::muted_text;
using velmar::builders::plain_text;
using velmar::modulation::DestinationIndex;
using velmar::widgets::Knob;
using velmar::widgets::Palette;
using velmar::widgets::scaled_12;
using velmar::widgets::scaled_4;
using velmar::widgets::scaled_6;
using velmar::widgets::scaled_8;
namespace fonts = velmar::widgets::fonts;

// vowel_card subtracts these three heights from the first row's height to find the room for
// padding and spacing. The 22 has to follow the header that sized_card draws, or the pad and the
// table strip no longer fit as computed.
constexpr float card_header_height = 22;  // the strip and its underline
constexpr float vowel_pad_height = 138;
constexpr float table_strip_height = 32;

// For widgets that report parameter messages. The displays pass through here as well, which gives
// them the same element type as the knobs beside them.
template <class W>
E param(W widget) {
    return toolkit::widget::Element<velmar::widgets::ParamMessage>(std::move(widget)).map(editor_param_message);
}

// Shared by the plain knobs and those that modulated wraps, so the two kinds look alike within a
// card.
Knob knob(FloatParam& p, std::string label, float diameter) {
    Knob k(p);
    k.label(std::move(label)).diameter(diameter).text_size(11).accent(Palette::accent);
    return k;
}

// A Main-page knob that is a modulation destination: its routes' ring, live value and drop target.
E modulated(const KavriGui& gui, Knob k, DestinationIndex destination) {
    // The wrapped knob reports modulation messages instead of parameter messages, hence a
    // different mapping from that of param.
    return velmar::modulation::modulated_knob_view(gui.mod_ui, std::move(k), destination, gui.handles.params->mod)
        .map(editor_modulation_message);
}

// The chips of the destinations a card drives without a knob of their own, for its header.
template <std::size_t N>
E destination_chips(const KavriGui& gui, const std::array<DestinationIndex, N>& destinations) {
    // Between them, the header chips and the modulated knobs of this page cover the destinations 1
    // to 14 once each: chips for 1 to 6 and 14, knobs for 7 to 13. Moving a destination from one
    // kind to the other means removing it from the first.
    return velmar::modulation::destination_chips_view(gui.mod_ui, destinations, gui.handles.params->mod,
                                                      gui.shell.now())
        .map(editor_modulation_message);
}

// A card of the page's rows, as high as its row.
E card(std::string title, std::optional<E> trailing, E body, Length width,
       std::optional<float> body_padding = std::nullopt) {
    return velmar::builders::sized_card<EditorMessage>(std::move(title), std::move(trailing), std::move(body), width,
                                                       Length::fill(), body_padding);
}

// Each cell asks to fill the width, so the three cells of a voice row share it equally and the
// knobs line up from one row to the next.
E centred(E content) {
    toolkit::widgets::Container<EditorMessage> c(std::move(content));
    c.width(Length::fill()).align_x(Alignment::Center);
    return c;
}

E grain_card(const KavriGui& gui, params::KavriParams& p) {
    // The index without modulation is used, so the texts follow the model the user has set. The
    // texts change but the parameters do not: with model 1 the knob called "Width" still moves
    // p.rise, and "Pulses" still moves p.len.
    const GrainTexts texts = grain_texts(p.model.unmodulated_index());
    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(scaled_12()).width(Length::fill()).height(Length::fill());
    // The order of the names is the order of the parameter's indices, and grain_texts relies on
    // VOSIM being 1.
    velmar::widgets::Segmented model(p.model, {std::string_view("FOF"), std::string_view("VOSIM")});
    model.text_size(11).accent(Palette::accent).width(Length::fill());
    body.push(legend_entry_with_size<EditorMessage>(Palette::text, "Model", 44, param(std::move(model))));
    body.push(param(displays::GrainShapeView(gui.display).width(Length::fill()).height(px(60))));
    toolkit::widgets::Row<EditorMessage> knobs;
    knobs.width(Length::fill()).align(Alignment::Start);
    struct GrainKnob {
        FloatParam* param;
        const char* label;
        DestinationIndex destination;
    };
    // The destination numbers do not follow the order on screen: the first knob is 8 and "Decay"
    // is 7. Check the pairs when reordering, or a route lands on its neighbour.
    const std::array<GrainKnob, 4> list = {
        {{&p.rise, texts.first, 8}, {&p.g_dec, "Decay", 7}, {&p.len, texts.third, 9}, {&p.oct, "Octave", 10}}};
    // A filler goes between knobs but not before the first or after the last, so the outer knobs
    // touch the card's padding and the spare width is split into three equal gaps.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) knobs.push(toolkit::widgets::Space<EditorMessage>(Length::fill(), Length::shrink()));
        knobs.push(modulated(gui, knob(*list[i].param, list[i].label, 30), list[i].destination));
    }
    body.push(std::move(knobs));
    return card("Grain", muted_text<EditorMessage>(texts.caption), std::move(body), px(250));
}

E spectrum_card(const KavriGui& gui, std::size_t highlighted) {
    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(scaled_12()).width(Length::fill()).height(Length::fill());
    // The legend takes the height it needs and the display fills the rest.
    body.push(param(displays::SpectrumView(gui.display, highlighted).width(Length::fill()).height(Length::fill())));
    toolkit::widgets::Row<EditorMessage> legend;
    legend.spacing(scaled_12()).align(Alignment::Center).width(Length::fill());
    legend.push(legend_entry<EditorMessage>(Palette::text.with_alpha(0.32f), "harmonic"));
    legend.push(legend_entry<EditorMessage>(Palette::accent, "formant envelope"));
    legend.push(toolkit::widgets::Space<EditorMessage>(Length::fill(), Length::shrink()));
    legend.push(plain_text<EditorMessage>("0 – 5 kHz, linear", 11, Palette::text_muted));
    body.push(std::move(legend));
    return card("Spectrum", std::nullopt, std::move(body), Length::fill());
}

toolkit::widgets::PickListStyle table_selector_style(toolkit::widgets::PickListStatus status) {
    toolkit::widgets::PickListStyle style;
    // While the menu is open the selector has no background of its own and the panel of its strip
    // shows through; in the other states it stands out from it.
    style.background = status == toolkit::widgets::PickListStatus::Opened ? Color::transparent() : Palette::surface_4;
    style.text_color = Palette::text;
    style.placeholder_color = Palette::text_muted;
    style.handle_color = Palette::text_muted;
    style.border = {Color::transparent(), 0, 6};
    return style;
}

E vowel_card(const KavriGui& gui, params::KavriParams& p) {
    const int stored = p.table.unmodulated_index();
    // The range is tested on the signed index, before it is narrowed: -1 would otherwise become
    // 255. An index outside 0..3 shows as table 0, both on the pad and in the list.
    const auto table = static_cast<std::uint8_t>(stored >= 0 && stored <= 3 ? stored : 0);
    // Row 1 keeps its height at every scale: where the scaled padding and spacing would push the
    // pad and the table strip out of the card, they give way.
    float padding = scaled_8();
    float spacing = scaled_12();
    // What is left for the padding above and below the body and the one gap between the pad and
    // the table strip.
    const float room = main_row_1_height - card_header_height - vowel_pad_height - table_strip_height;
    // For example, with a room of 28, a padding of 10 and a spacing of 15 need 35. The padding
    // then drops to 8 and the spacing to min(15, 28 - 16) = 12, which uses the room exactly. A
    // spacing already smaller than the remainder stays as it is.
    if (2 * padding + spacing > room) {
        padding = 8;
        spacing = std::min(spacing, room - 2 * padding);
    }

    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(spacing).width(Length::fill()).height(Length::fill());
    displays::VowelPad pad(p.vx, p.vy);
    // The height is the constant that the room was computed with; a different value here would
    // undo that sum.
    pad.width(Length::fill()).height(px(vowel_pad_height)).trail(gui.vowel_trail).sounding(gui.display).table(table);
    body.push(param(std::move(pad)));

    static constexpr std::array<const char*, 4> names = {"Bass", "Tenor", "Alto", "Soprano"};
    // A choice leaves as the editor's own vowel table message, not as a parameter message like the
    // other controls of this card. The values offered are the indices into names, and the min
    // keeps the lookup inside the array for any value passed in.
    toolkit::widgets::PickList<std::uint8_t, EditorMessage> list(
        {0, 1, 2, 3}, table, [](std::uint8_t t) { return editor_vowel_table_message(t); },
        [](const std::uint8_t& t) { return std::string(names[std::min<std::size_t>(t, 3)]); });
    list.text_size(12)
        .padding({5, 10})
        .width(Length::fill())
        .style([](const toolkit::theme::Theme&, toolkit::widgets::PickListStatus s) { return table_selector_style(s); })
        .menu_style([](const toolkit::theme::Theme&) { return velmar::modulation::pick_list_menu_style(); });
    toolkit::widgets::Row<EditorMessage> strip_row;
    strip_row.align(Alignment::Center).width(Length::fill());
    strip_row.push(plain_text<EditorMessage>("Table", 11, Palette::text_muted));
    strip_row.push(std::move(list));
    toolkit::widgets::Container<EditorMessage> strip(std::move(strip_row));
    strip.height(px(table_strip_height))
        .width(Length::fill())
        .padding({0, 8})
        .align_y(Alignment::Center)
        .style(velmar::widgets::panel_style());
    body.push(std::move(strip));

    // The padding worked out above has to be passed on: if the card chose its own, the body could
    // again be taller than the row allows.
    return card("Vowel", destination_chips(gui, std::array<DestinationIndex, 2>{4, 5}), std::move(body), px(170),
                padding);
}

E formants_card(const KavriGui& gui, params::KavriParams& p, std::size_t highlighted) {
    // The width formant_cell needs: a 22 px knob, the scaled gap and 52 px of text. With a gap of
    // 6 that is 80. Change this sum together with the sizes there.
    const float cell = scaled_6() + 74;
    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(scaled_4()).width(Length::fill()).height(Length::fill());
    toolkit::widgets::Row<EditorMessage> head;
    head.spacing(scaled_12()).align(Alignment::Center).width(Length::fill());
    // As wide as the "F1" labels below, so that "REGION" starts above the plots. The two captions
    // take the width of the cells for the same reason.
    head.push(toolkit::widgets::Space<EditorMessage>(px(34), Length::shrink()));
    auto region = plain_text<EditorMessage>("REGION", 10.5f, Palette::text_dim);
    region.font(fonts::mono_medium).width(Length::fill());
    head.push(std::move(region));
    head.push(caption_text<EditorMessage>("Hz", px(cell)));
    head.push(caption_text<EditorMessage>("dB", px(cell)));
    body.push(std::move(head));
    // Formants count from 0 in the code and from 1 on screen: n = 0 is labelled "F1".
    for (std::size_t n = 0; n < dsp::formant_count; ++n) {
        toolkit::widgets::Row<EditorMessage> row;
        row.spacing(scaled_12()).align(Alignment::Center).width(Length::fill());
        auto label = plain_text<EditorMessage>("F" + std::to_string(n + 1), 12,
                                               n == highlighted ? Palette::text : Palette::text_secondary);
        label.width(px(34));
        row.push(std::move(label));
        row.push(param(
            displays::FormantPlot(gui.display.formants[n], n == highlighted).width(Length::fill()).height(px(26))));
        row.push(formant_cell(cell, p.formants[n].hz));
        row.push(formant_cell(cell, p.formants[n].db));
        // The area wraps the whole row, so pointing at the label, the plot or either knob
        // highlights the formant. Leaving sends the row's own number, which lets the receiver tell
        // the exit from an old row from the entry into a new one.
        toolkit::widgets::MouseArea<EditorMessage> area(std::move(row));
        area.on_enter(editor_message::HoverStart{n}).on_exit(editor_message::HoverEnd{n});
        body.push(std::move(area));
    }
    // The three filling cards of this row share what the fixed Out card and the gaps leave in the
    // ratio 135 : 100 : 100. Of 670 px, this one gets 270 and the others 200 each.
    return card("Formants", destination_chips(gui, std::array<DestinationIndex, 2>{6, 14}), std::move(body),
                Length::fill_portion(135));
}

E voice_card(const KavriGui& gui, params::KavriParams& p) {
    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(scaled_12()).width(Length::fill()).height(Length::fill());
    body.push(param(displays::WaveformView(gui.display).width(Length::fill()).height(px(36))));
    // Destination 0: a plain knob.
    struct VoiceKnob {
        FloatParam* param;
        const char* label;
        DestinationIndex destination;
    };
    // Vibrato, Glide and Spread have no destination. The numbers have to be the ones modulated
    // expects, since nothing here checks them against the parameters.
    const std::array<std::array<VoiceKnob, 3>, 2> rows = {
        {{{{&p.vib_r, "Vibrato", 0}, {&p.vib_d, "Depth", 11}, {&p.jitter, "Jitter", 12}}},
         {{{&p.breath, "Breath", 13}, {&p.glide, "Glide", 0}, {&p.spread, "Spread", 0}}}}};
    toolkit::widgets::Column<EditorMessage> knob_rows;
    knob_rows.width(Length::fill());
    for (const auto& list : rows) {
        toolkit::widgets::Row<EditorMessage> row;
        row.width(Length::fill());
        for (const VoiceKnob& k : list) {
            Knob face = knob(*k.param, k.label, 36);
            // Both choices give an element of editor messages, so the cell around them is the same
            // and a plain knob lines up with a modulated one.
            row.push(
                centred(k.destination == 0 ? param(std::move(face)) : modulated(gui, std::move(face), k.destination)));
        }
        knob_rows.push(std::move(row));
    }
    body.push(std::move(knob_rows));
    return card("Voice", destination_chips(gui, std::array<DestinationIndex, 2>{1, 2}), std::move(body),
                Length::fill_portion(100));
}

E amp_card(const KavriGui& gui, params::KavriParams& p) {
    toolkit::widgets::Container<EditorMessage> body(
        velmar::panels::env_panel_view(p.env1, Palette::accent, 60, 30).map(editor_param_message));
    body.width(Length::fill()).height(Length::fill());
    return card("Amp", destination_chips(gui, std::array<DestinationIndex, 1>{3}), std::move(body),
                Length::fill_portion(100));
}

// Needs no editor state, because neither knob is a modulation destination and the card has no
// chips.
E out_card(params::KavriParams& p) {
    toolkit::widgets::Column<EditorMessage> body;
    body.spacing(scaled_12()).width(Length::fill()).height(Length::fill()).align(Alignment::Center);
    // This filler and the one at the end take equal shares of the spare height, which keeps the
    // two knobs in the middle of the card.
    body.push(toolkit::widgets::Space<EditorMessage>(Length::shrink(), Length::fill()));
    body.push(param(knob(p.width, "Width", 30)));
    body.push(param(knob(p.gain, "Gain", 36)));
    body.push(toolkit::widgets::Space<EditorMessage>(Length::shrink(), Length::fill()));
    return card("Out", std::nullopt, std::move(body), px(84));
}

}  // namespace

// A drag wins over the pointer: with formant 2 dragged and row 4 hovered the result is 2, so the
// highlight stays put when the pointer strays onto another row. With neither, or with a number out
// of range, it is 0, so callers can use the result as an index unchecked.
std::size_t highlighted_formant(std::optional<std::uint8_t> active, std::optional<std::size_t> hovered) noexcept {
    const std::size_t n = active ? *active : hovered ? *hovered : 0;
    return n < dsp::formant_count ? n : 0;
}

// Any index but 1, negative ones included, gets the texts of the first model.
GrainTexts grain_texts(int model) noexcept {
    if (model == 1) return {"sin² pulses per period", "Width", "Pulses"};
    return {"one formant wave function", "Rise", "Length"};
}

E formant_cell(float width, FloatParam& p) {
    toolkit::widgets::Row<EditorMessage> row;
    row.width(px(width)).spacing(scaled_6()).align(Alignment::Center);
    Knob k(p);
    // The knob's own value display is off because the number is written beside it, which keeps the
    // row low.
    k.diameter(22).show_value(false).bipolar(true).accent(Palette::accent);
    row.push(param(std::move(k)));
    // Shows the setting itself, without modulation, so the number holds still while a route moves
    // the sound.
    auto value = plain_text<EditorMessage>(p.normalized_value_to_string(p.unmodulated_normalized_value(), true), 11,
                                           Palette::text);
    // The fixed width and right alignment keep the numbers of the rows in one column as they grow
    // and shrink.
    value.font(fonts::mono).width(px(52)).align_x(toolkit::core::Horizontal::Right);
    row.push(std::move(value));
    return row;
}

E main_page_view(const KavriGui& gui) {
    // The pointer has to be set, as it is followed without a test. The editor is const here, yet
    // the parameters behind the handle are not, and the knobs are built on them directly.
    params::KavriParams& p = *gui.handles.params;
    const std::size_t highlighted = highlighted_formant(gui.active_formant, gui.hovered_formant);

    toolkit::widgets::Row<EditorMessage> row_1;
    // The first row has a fixed height, which the vowel card's arithmetic depends on; the second
    // takes whatever the window leaves.
    row_1.spacing(3).height(px(main_row_1_height)).width(Length::fill());
    row_1.push(grain_card(gui, p));
    row_1.push(spectrum_card(gui, highlighted));
    row_1.push(vowel_card(gui, p));

    toolkit::widgets::Row<EditorMessage> row_2;
    row_2.spacing(3).height(Length::fill()).width(Length::fill());
    row_2.push(formants_card(gui, p, highlighted));
    row_2.push(voice_card(gui, p));
    row_2.push(amp_card(gui, p));
    row_2.push(out_card(p));

    toolkit::widgets::Column<EditorMessage> page;
    page.spacing(3).height(Length::fill()).width(Length::fill());
    page.push(std::move(row_1));
    page.push(std::move(row_2));
    return page;
}

}  // namespace kavri::editor::pages
