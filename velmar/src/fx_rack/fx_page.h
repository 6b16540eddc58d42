// The FX page: the "Chain" card on the left and, filling the rest, the card of the selected effect
// with its switch and its panel. Rebuilt from the rack state and the parameters on every view.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/fx_rack/fx_rack.h"
#include "velmar/src/fx_rack/fx_rack_rows.h"
#include "velmar/src/panels/effect_params.h"
#include "velmar/src/modulation/modulated_control.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/panels/fx_panel.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/power_toggle.h"
#include "velmar/src/widgets/styles.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::fx_rack {

// The callbacks translate the page's own messages into the host's `Message`. The chain card speaks
// `FxRackMessage`, while the selected effect's switch and panel speak `ParamMessage`.
template <class Message>
struct FxPageContext {
    // Carries the rows' switch and Mix gestures too, wrapped as rack messages. Those reach the
    // editor as the action that `FxRack::update` returns, not through `param_mapper`.
    std::function<Message(FxRackMessage)> rack_mapper;
    std::function<Message(ParamMessage)> param_mapper;
    // The modulation decoration of a knob on effect control `index`, and the live values.
    std::function<toolkit::widget::Element<Message>(std::uint8_t index, widgets::Knob knob)> decoration;
    // Handed to the panel inputs as it stands; the chain rows do not use it.
    panels::LiveValues live_values;
    // Not owned: the pointer is passed on to the panel inputs, so a substitute clock has to
    // outlive their use.
    const widgets::AnimationClock* clock = &widgets::AnimationClock::steady();
};

// The rotor pair the audio thread publishes, when the shared array holds one.
[[nodiscard]] std::optional<widgets::RotorPositions> fx_rotor_positions(const dorvik::params::FxParams& fx);

// Changes no rack state: a click comes back as a message and shows once `update` has run and the
// page is built again. `fx` is not const because the switches, knobs and panel are given the
// parameters themselves.
template <class Message>
toolkit::widget::Element<Message> FxRack::view(dorvik::params::FxParams& fx,
                                               const FxPageContext<Message>& context) const {
    using toolkit::layout::Length;
    using toolkit::widget::Element;
    constexpr float page_spacing = 3.0f;  // not scaled
    constexpr float mix_caption_width = 68.0f;

    toolkit::widgets::Text<Message> mix_caption("Mix");
    mix_caption.size(11)
        .line_height(widgets::line_height)
        .color(widgets::Palette::text_muted)
        .width(Length::fixed(mix_caption_width));
    // The chain body is built in rack messages and mapped once as a whole, so no row needs to know
    // the host's `Message`.
    Element<Message> chain_card =
        builders::titled_card<Message>(std::string("Chain"), Element<Message>(std::move(mix_caption)),
                                       fx_chain_body(*this, fx).map(context.rack_mapper));
    // The chain keeps its 240 width and the other card takes what is left: in a row 800 wide that
    // is 800 - 240 - 3 = 557.
    Element<Message> chain = toolkit::widgets::Container<Message>(std::move(chain_card))
                                 .width(Length::fixed(fx_chain_card_width))
                                 .height(Length::fill());

    // The rotor pair is read once per view, so it is as fresh as the last rebuild.
    const panels::FxPanelInputs inputs{fx, accent, context.live_values, fx_rotor_positions(fx), context.clock};
    const panels::ControlContext<Message> controls{context.decoration, context.param_mapper};
    // The switch follows `selected` and uses the same on parameter as that effect's row in the
    // chain. It is wrapped as `Element<ParamMessage>` first because `map` is what changes the
    // message type.
    Element<Message> power =
        Element<ParamMessage>(widgets::PowerToggle(panels::effect_on(fx, selected)).color(accent).compact(true))
            .map(context.param_mapper);
    Element<Message> card = builders::titled_card<Message>(std::string(panels::effect_name(selected)), std::move(power),
                                                           panels::fx_panel_view(selected, inputs, controls));
    return toolkit::widgets::Row<Message>()
        .spacing(page_spacing)
        .height(Length::fill())
        .push(std::move(chain))
        .push(toolkit::widgets::Container<Message>(std::move(card)).width(Length::fill()).height(Length::fill()));
}

// Fills a context and delegates to the view above, leaving the clock at its steady default.
template <class Message>
toolkit::widget::Element<Message> FxRack::view(const modulation::ModulationUi& ui, dorvik::params::FxParams& fx,
                                               dorvik::params::ModMatrixParams& slots,
                                               std::function<Message(FxRackMessage)> rack_mapper,
                                               std::function<Message(modulation::ModulationMessage)> mod_mapper,
                                               std::function<Message(ParamMessage)> param_mapper) const {
    FxPageContext<Message> context;
    context.rack_mapper = std::move(rack_mapper);
    context.param_mapper = std::move(param_mapper);
    // Gestures on the decoration come back through `mod_mapper`, a third route beside the rack and
    // parameter mappers.
    context.decoration = modulation::control_mod_decoration<Message>(ui, slots, fx, std::move(mod_mapper));
    context.live_values = modulation::fx_control_mod_closure(ui, fx, slots);
    return view(fx, context);
}

}  // namespace velmar::fx_rack
