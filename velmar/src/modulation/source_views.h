// A modulation source as the editor shows it: the labelled chip (also what a drag carries), the
// draggable tile over a source column of the Mod page, the palette of compact chips in the bottom
// panel, and the drag overlay that keeps the dragged source's chip beside the pointer.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/stack.h"
#include "velmar/src/modulation/modulation_ui.h"

namespace velmar::modulation {

using toolkit::widget::Element;

inline constexpr toolkit::core::Vector drag_chip_offset{12, 8};

// The full chip: a level bar, the badge and the name, framed in the source's colour.
[[nodiscard]] Element<ModulationMessage> mod_source_chip(SourceIndex source);

// One source column: a grip (swatch and name) that presses, drags or arms the source, the names of
// the destinations it drives at the right of the header, and `content` as the card's body.
[[nodiscard]] Element<ModulationMessage> mod_source_tile(const ModSlotRecords& routes, std::string name,
                                                         SourceIndex source, Element<widgets::ParamMessage> content);

// Appends one compact chip per source to `row`, each with the live level of its source when the
// state has live sources: the level the state last took (`take_live_levels`), read when drawn.
[[nodiscard]] toolkit::widgets::Row<ModulationMessage> mod_source_palette(const ModulationUi& ui,
                                                                          toolkit::widgets::Row<ModulationMessage> row,
                                                                          std::span<const SourceIndex> sources);

// The page with the dragged source's chip pinned 12 px right of and 8 px below the pointer.
template <class EditorMessage>
[[nodiscard]] Element<EditorMessage> drag_source_overlay(const ModulationUi& ui, Element<EditorMessage> page,
                                                         std::function<EditorMessage(ModulationMessage)> mapper) {
    toolkit::widgets::Stack<EditorMessage> stack;
    stack.push(std::move(page));
    if (ui.dragged_source)
        stack.push(toolkit::widgets::Pin<EditorMessage>(mod_source_chip(*ui.dragged_source).map(std::move(mapper)))
                       .position(ui.cursor + drag_chip_offset));
    return stack;
}

}  // namespace velmar::modulation
