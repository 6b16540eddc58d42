// What the modulation views and the event filter tell `ModulationUi::update`, and what an update
// hands back to the editor. The first alternative is the gesture message of any parameter widget
// inside the views, carried unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "framework/src/param_map/param_change.h"
#include "toolkit/src/core/geometry.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::modulation {

using widgets::ParamMessage;

// The pointer, in logical window pixels, as the event filter saw it.
struct CursorMoved {
    toolkit::core::Point position;
    friend bool operator==(const CursorMoved&, const CursorMoved&) = default;
};
struct MouseReleased {
    friend bool operator==(const MouseReleased&, const MouseReleased&) = default;
};
struct CursorLeft {
    friend bool operator==(const CursorLeft&, const CursorLeft&) = default;
};
// Escape, or the bottom panel's "Done".
struct Cancel {
    friend bool operator==(const Cancel&, const Cancel&) = default;
};
struct SourcePressed {
    std::uint8_t source = 0;
    friend bool operator==(const SourcePressed&, const SourcePressed&) = default;
};
struct SourceEntered {
    std::uint8_t source = 0;
    friend bool operator==(const SourceEntered&, const SourceEntered&) = default;
};
struct SourceExited {
    std::uint8_t source = 0;
    friend bool operator==(const SourceExited&, const SourceExited&) = default;
};
struct DestinationEntered {
    std::uint8_t destination = 0;
    friend bool operator==(const DestinationEntered&, const DestinationEntered&) = default;
};
struct DestinationExited {
    std::uint8_t destination = 0;
    friend bool operator==(const DestinationExited&, const DestinationExited&) = default;
};
struct DestinationClicked {
    std::uint8_t destination = 0;
    friend bool operator==(const DestinationClicked&, const DestinationClicked&) = default;
};
struct RowEntered {
    std::size_t slot = 0;  // 0 ... 7
    friend bool operator==(const RowEntered&, const RowEntered&) = default;
};
struct RowExited {
    std::size_t slot = 0;
    friend bool operator==(const RowExited&, const RowExited&) = default;
};
struct AddRoute {
    friend bool operator==(const AddRoute&, const AddRoute&) = default;
};
struct RemoveRoute {
    std::size_t slot = 0;  // 0 ... 7
    friend bool operator==(const RemoveRoute&, const RemoveRoute&) = default;
};
struct OpenModPage {
    friend bool operator==(const OpenModPage&, const OpenModPage&) = default;
};

using ModulationMessage = std::variant<ParamMessage, CursorMoved, MouseReleased, CursorLeft, Cancel, SourcePressed,
                                       SourceEntered, SourceExited, DestinationEntered, DestinationExited,
                                       DestinationClicked, RowEntered, RowExited, AddRoute, RemoveRoute, OpenModPage>;

// The changes to send, each as begin, set, end, in list order.
struct Apply {
    std::vector<framework::param_map::ParamChange> changes;
    friend bool operator==(const Apply&, const Apply&) = default;
};
// The editor switches to the Mod page.
struct ShowModPage {
    friend bool operator==(const ShowModPage&, const ShowModPage&) = default;
};

using ModulationAction = std::variant<std::monostate, ParamMessage, Apply, ShowModPage>;

// The mapper every parameter widget inside a modulation view is wrapped with.
[[nodiscard]] inline ModulationMessage param_message_passthrough(ParamMessage m) { return m; }

}  // namespace velmar::modulation
