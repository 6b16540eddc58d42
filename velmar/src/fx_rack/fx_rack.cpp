/*
 * Applies rack messages to the selection, hover and drag fields, and turns a drop into parameter
 * changes. A grip press records the dragged effect, row entries and exits keep the target
 * position, and a release combines the two. Parameter messages pass straight through as the
 * action; the other messages give an empty action unless a release really moves an effect. The
 * chain order is not kept here but read from the parameters at the moment of the drop.
 */
#include "velmar/src/fx_rack/fx_rack.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/params/fx_services.h"

namespace velmar::fx_rack {

namespace {

// Kinds arrive as bytes from messages; only the eight effects count.
[[nodiscard]] std::optional<EffectKind> checked(EffectKind kind) {
    return dorvik::effects::effect_kind_from_index(static_cast<int>(kind));
}

// Joins one lambda per message type into a single visitor. There is no catch-all, so a new message
// type needs a handler here before the visit compiles.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the braces in `update` deduce the lambda types, which have no names to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// With the order A B C D, dropping A on 2 rotates the first three entries and gives B C A D;
// dropping D on 1 rotates the last three and gives A D B C. In both cases the effect ends at index
// `to`.
std::optional<FxOrder> fx_reorder(const FxOrder& order, EffectKind dragged, std::size_t to) {
    if (to >= order.size()) return std::nullopt;
    const auto it = std::find(order.begin(), order.end(), dragged);
    if (it == order.end()) return std::nullopt;
    const auto from = static_cast<std::size_t>(it - order.begin());
    if (from == to) return std::nullopt;
    FxOrder out = order;
    // Removing at `from` and inserting at `to` of the shorter list is one rotation of the span
    // between the two.
    if (from < to)
        std::rotate(out.begin() + static_cast<std::ptrdiff_t>(from),
                    out.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    out.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(out.begin() + static_cast<std::ptrdiff_t>(to), out.begin() + static_cast<std::ptrdiff_t>(from),
                    out.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    return out;
}

// The parameters are only read, and only for a release; the other handlers touch nothing but the
// rack's fields.
FxRackAction FxRack::update(const FxRackMessage& message, dorvik::params::FxParams& params) {
    using M = FxRackMessage;
    return std::visit(Overloaded{
                          [](const ParamMessage& m) { return FxRackAction{m}; },
                          [this](const M::Select& m) {
                              if (auto k = checked(m.kind)) selected = *k;
                              return FxRackAction{};
                          },
                          [this](const M::GripPressed& m) {
                              if (auto k = checked(m.kind)) {
                                  // Picking an effect up also selects it, so its card opens
                                  // without a separate `Select`.
                                  selected = *k;
                                  dragged = *k;
                              }
                              return FxRackAction{};
                          },
                          [this](const M::CursorMoved& m) {
                              // The ghost is placed from this value; a broken one keeps the last good place.
                              if (std::isfinite(m.y)) cursor_y = m.y;
                              return FxRackAction{};
                          },
                          [this](const M::RowEntered& m) {
                              if (m.position < chain_positions) hovered_row = m.position;
                              return FxRackAction{};
                          },
                          [this](const M::RowExited& m) {
                              // Only the row's own exit clears it, whichever of exit and entry comes first.
                              if (hovered_row == m.position) hovered_row.reset();
                              return FxRackAction{};
                          },
                          [this, &params](const M::MouseReleased&) { return release(params); },
                      },
                      message.value);
}

FxRackAction FxRack::release(dorvik::params::FxParams& params) {
    const std::optional<EffectKind> d = dragged;
    // Cleared before the early returns, so a release ends the drag even when the pointer is over
    // no row. A release with no drag under way, such as after a plain click, falls out on the next
    // line.
    dragged.reset();
    if (!d || !hovered_row) return {};
    // The dragged effect is looked up by kind in the current order, so an order that changed
    // during the drag is still handled correctly.
    const auto order = fx_reorder(dorvik::params::fx_order_from_params(params), *d, *hovered_row);
    if (!order) return {};
    std::array<std::uint8_t, chain_positions> bytes{};
    std::transform(order->begin(), order->end(), bytes.begin(),
                   [](EffectKind k) { return static_cast<std::uint8_t>(k); });
    // Nothing is written here: the rows keep the old order until the caller has applied these
    // changes.
    return {FxRackAction::Apply{dorvik::params::fx_order_param_changes(params, bytes)}};
}

}  // namespace velmar::fx_rack
