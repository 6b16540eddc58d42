// The edge a menu keeps below: a page marks its top with `MenuFloor`, and the menus opened inside
// it take only the room from there down, so that a menu opened upwards stops short of the tab
// strip above the page (it scrolls where it does not fit whole). Hints are not menus: a tooltip
// may still pass the edge rather than cover what it names.
#pragma once

#include <algorithm>
#include <optional>

#include "toolkit/src/widget/wrapper.h"

namespace velmar::widgets {

// The room a menu keeps to below `floor` (window coordinates): what lies above is cut off.
[[nodiscard]] inline toolkit::core::Rectangle room_below(const toolkit::core::Rectangle& room, float floor) {
    const float top = std::clamp(floor, room.y, room.bottom());
    return {room.x, top, room.width, room.bottom() - top};
}

// The page: its content's menus keep below its top edge.
template <class Message>
class MenuFloor final : public toolkit::widget::Wrapper<Message> {
public:
    using toolkit::widget::Wrapper<Message>::Wrapper;

    std::optional<toolkit::widget::OverlayElement<Message>> overlay(toolkit::widget::Tree& tree,
                                                                    toolkit::layout::Layout l, toolkit::core::Vector t,
                                                                    const toolkit::core::Rectangle& room) override {
        return toolkit::widget::Wrapper<Message>::overlay(tree, l, t, room_below(room, l.bounds().y + t.y));
    }
};

}  // namespace velmar::widgets
