// The FX page: the "Chain" card on the left and, filling the rest, the card of the selected effect
// with its switch and its panel. Rebuilt from the rack state and the parameters on every view.
#pragma once

#include <cctype>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/fx_rack/fx_rack.h"
#include "velmar/src/fx_rack/fx_rack_rows.h"
#include "velmar/src/panels/effect_params.h"
#include "velmar/src/panels/fx_panel.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/power_toggle.h"
#include "velmar/src/widgets/styles.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::fx_rack {

template <class Message>
struct FxPageContext {
    std::function<Message(FxRackMessage)> rack_mapper;
    std::function<Message(ParamMessage)> param_mapper;
    // The modulation decoration of a knob on effect control `index`, and the live values.
    std::function<toolkit::widget::Element<Message>(std::uint8_t index, widgets::Knob knob)> decoration;
    panels::LiveValues live_values;
    const widgets::AnimationClock* clock = &widgets::AnimationClock::steady();
};

// The rotor pair the audio thread publishes, when the shared array holds one.
[[nodiscard]] std::optional<widgets::RotorPositions> fx_rotor_positions(const dorvik::params::FxParams& fx);

// A card with a header strip of its upper-cased title and a trailing element at the right end.
template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> fx_card(std::string_view title,
                                                        toolkit::widget::Element<Message> trailing,
                                                        toolkit::widget::Element<Message> body) {
    using toolkit::layout::Length;
    using Container = toolkit::widgets::Container<Message>;
    std::string caps(title);
    for (char& c : caps) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    toolkit::widgets::Row<Message> header;
    header.spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(widgets::mono_label<Message>(std::move(caps)))
        .push(toolkit::widgets::Space<Message>(Length::fill(), Length::shrink()))
        .push(std::move(trailing));
    Container strip(std::move(header));
    strip.width(Length::fill())
        .height(Length::fixed(21))
        .padding({0, 10})
        .align_y(toolkit::core::Alignment::Center)
        .style(widgets::card_header_style());
    Container underline(toolkit::widgets::Space<Message>(Length::fill(), Length::fixed(1)));
    underline.width(Length::fill()).height(Length::fixed(1)).style(widgets::fill_style(widgets::Color::hex(0x0A0B0C)));
    Container padded(std::move(body));
    padded.padding(widgets::scaled_8());
    return Container(toolkit::widgets::Column<Message>().push(std::move(strip)).push(std::move(underline)).push(std::move(padded)))
        .style(widgets::card_body_style());
}

template <class Message>
toolkit::widget::Element<Message> FxRack::view(dorvik::params::FxParams& fx,
                                               const FxPageContext<Message>& context) const {
    using toolkit::layout::Length;
    using toolkit::widget::Element;
    constexpr float page_spacing = 3.0f;  // not scaled
    constexpr float mix_caption_width = 68.0f;

    toolkit::widgets::Text<Message> mix_caption("Mix");
    mix_caption.size(11).line_height(widgets::line_height).color(widgets::Palette::text_muted).width(
        Length::fixed(mix_caption_width));
    Element<Message> chain_card = fx_card<Message>("Chain", std::move(mix_caption), fx_chain_body(*this, fx).map(context.rack_mapper));
    Element<Message> chain = toolkit::widgets::Container<Message>(std::move(chain_card))
                                 .width(Length::fixed(fx_chain_card_width))
                                 .height(Length::fill());

    const panels::FxPanelInputs inputs{fx, accent, context.live_values, fx_rotor_positions(fx), context.clock};
    const panels::ControlContext<Message> controls{context.decoration, context.param_mapper};
    Element<Message> power =
        Element<ParamMessage>(widgets::PowerToggle(panels::effect_on(fx, selected)).color(accent).compact(true))
            .map(context.param_mapper);
    Element<Message> card = fx_card<Message>(panels::effect_name(selected), std::move(power),
                                             panels::fx_panel_view(selected, inputs, controls));
    return toolkit::widgets::Row<Message>()
        .spacing(page_spacing)
        .height(Length::fill())
        .push(std::move(chain))
        .push(toolkit::widgets::Container<Message>(std::move(card)).width(Length::fill()).height(Length::fill()));
}

}  // namespace velmar::fx_rack
