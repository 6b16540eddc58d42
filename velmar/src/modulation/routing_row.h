// The rows of the Mod page's routing list, one per used slot, each editing its whole slot in place
// (bypass, source, destination, via, amount, polarity, remove), and the compact pick lists, their
// option lists, select functions and styles that the effect panels share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/src/params/enum_param.h"
#include "toolkit/src/widgets/pick_list.h"
#include "velmar/src/modulation/modulation_ui.h"

namespace velmar::modulation {

using toolkit::widget::Element;

// The three option types of the compact pick lists: a value and the parameter variant it stands for.
struct SourceOption {
    std::uint8_t index = 0;
    friend bool operator==(const SourceOption&, const SourceOption&) = default;
};
struct DestinationOption {
    std::uint8_t index = 0;
    friend bool operator==(const DestinationOption&, const DestinationOption&) = default;
};
struct ViaOption {
    std::uint8_t index = 0;
    friend bool operator==(const ViaOption&, const ViaOption&) = default;
};

[[nodiscard]] std::string option_label(SourceOption o);
[[nodiscard]] std::string option_label(DestinationOption o);
[[nodiscard]] std::string option_label(ViaOption o);

// The sources of the list (all thirteen when absent), in order.
[[nodiscard]] std::vector<SourceOption> source_options(std::optional<std::span<const SourceIndex>> sources);
// The values of [first, last) that are destinations: every one but Off.
[[nodiscard]] std::vector<DestinationOption> destination_options(std::size_t first, std::size_t last);
// None, then the via of each source of the list, for the values of [first, last).
[[nodiscard]] std::vector<ViaOption> via_options(std::optional<std::span<const SourceIndex>> sources, std::size_t first,
                                                 std::size_t last);

// The on-select of a pick list bound to one enumeration: a whole Set gesture of the picked variant.
[[nodiscard]] widgets::ParamMessage enum_param_select(framework::params::EnumParam& param, std::size_t index);

[[nodiscard]] toolkit::widgets::PickListStyle pick_list_style(widgets::Color accent,
                                                              toolkit::widgets::PickListStatus status);
[[nodiscard]] toolkit::widgets::MenuStyle pick_list_menu_style();

// A small pick list of one slot parameter, 11 px text, `width` wide.
template <class Option>
[[nodiscard]] Element<widgets::ParamMessage> compact_pick_list(std::vector<Option> options, Option selected,
                                                               float width, widgets::Color accent,
                                                               framework::params::EnumParam& param,
                                                               float extra_left_padding = 0.0f) {
    using toolkit::widgets::PickList;
    return PickList<Option, widgets::ParamMessage>(
               std::move(options), selected, [&param](Option o) { return enum_param_select(param, o.index); },
               [](const Option& o) { return option_label(o); })
        .text_size(11)
        .handle_size(8)
        .width(toolkit::layout::px(width))
        .padding(toolkit::core::Padding(4, 8, 4, 8 + extra_left_padding))
        .style([accent](const toolkit::theme::Theme&, toolkit::widgets::PickListStatus s) {
            return pick_list_style(accent, s);
        })
        .menu_style([](const toolkit::theme::Theme&) { return pick_list_menu_style(); });
}

inline constexpr std::size_t rows_per_group = 4;
inline constexpr float routing_row_height = 24.0f;

// The height a group of `rows` rows takes, however many it holds.
[[nodiscard]] float routing_group_height(std::size_t rows);

// One column of rows for the given used slots (0 ... 7), in the order given.
[[nodiscard]] Element<ModulationMessage> routing_row_view(std::size_t rows, const ModulationUi& ui,
                                                          ModMatrixParams& slots,
                                                          std::span<const std::size_t> slot_indices);

}  // namespace velmar::modulation
