// The effects rack's own state: the selected effect, the row under the pointer and the drag of a
// row's grip. The chain order is no part of it: it lives in the eight slot parameters, and a drop
// comes back as the eight slot changes the editor applies through the GUI context.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/matrix.h"
#include "framework/src/param_map/param_change.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/fx_rack/fx_rack_message.h"
#include "velmar/src/modulation/modulation_message.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::fx_rack {

using dorvik::effects::FxOrder;
using framework::param_map::ParamChange;

inline constexpr std::size_t chain_positions = dorvik::effects::effect_count;

struct FxRackAction {
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    struct Apply {
        std::vector<ParamChange> changes;
        friend bool operator==(const Apply&, const Apply&) = default;
    };

    std::variant<None, ParamMessage, Apply> value;

    friend bool operator==(const FxRackAction&, const FxRackAction&) = default;
};

// The order after `dragged` is dropped on chain position `to`: taken out, then put in at `to`
// of the shortened list, so that it ends exactly where it was dropped. Empty when the drop
// changes nothing (its own position, a position past the chain, an effect not in the order).
[[nodiscard]] std::optional<FxOrder> fx_reorder(const FxOrder& order, EffectKind dragged, std::size_t to);

// What the FX page needs from the editor besides the parameters (defined in fx_page.h).
template <class Message>
struct FxPageContext;

class FxRack {
public:
    std::optional<std::size_t> hovered_row;
    widgets::Color accent = widgets::Palette::accent;
    float cursor_y = 0.0f;
    EffectKind selected = EffectKind::Distortion;
    std::optional<EffectKind> dragged;

    // GUI thread. Applies one message; a message naming no effect or no chain position is ignored.
    [[nodiscard]] FxRackAction update(const FxRackMessage& message, dorvik::params::FxParams& params);

    // GUI thread. The FX page: the "Chain" card and the selected effect's card (fx_page.h).
    template <class Message>
    [[nodiscard]] toolkit::widget::Element<Message> view(dorvik::params::FxParams& fx,
                                                         const FxPageContext<Message>& context) const;
    // The same with the modulation decoration and live values of the effect knobs built from the
    // modulation UI state and the slots.
    template <class Message>
    [[nodiscard]] toolkit::widget::Element<Message> view(
        const modulation::ModulationUi& ui, dorvik::params::FxParams& fx, dorvik::params::ModMatrixParams& slots,
        std::function<Message(FxRackMessage)> rack_mapper,
        std::function<Message(modulation::ModulationMessage)> mod_mapper,
        std::function<Message(ParamMessage)> param_mapper) const;

private:
    [[nodiscard]] FxRackAction release(dorvik::params::FxParams& params);
};

}  // namespace velmar::fx_rack
