// The update that every display with draggable handles follows around its tracker: a press opens
// the gestures of the handle's parameters, a release closes them, a double click resets each to
// its default, hover changes redraw. Only the mapping of a drag to values is the display's own.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/handle_drag.h"

namespace velmar::widgets {

// The float parameters one handle edits, in the order its gestures name them.
struct HandleParams {
    std::array<framework::params::FloatParam*, 2> list{};
    std::size_t count = 0;

    HandleParams() = default;
    explicit HandleParams(framework::params::FloatParam& a) : list{&a, nullptr}, count(1) {}
    HandleParams(framework::params::FloatParam& a, framework::params::FloatParam& b) : list{&a, &b}, count(2) {}
    [[nodiscard]] std::span<framework::params::FloatParam* const> params() const { return {list.data(), count}; }
};

// Runs `event` through the tracker over `handles` (hovered only inside `hover_bounds`) and does
// the common part; `params[i]` belongs to handle i. Returns the outcome: on a Drag the display
// publishes its values (the event is already captured and `redraw_bounds` asked to be redrawn).
[[nodiscard]] HandleEvent update_handles(HandleDrag& drag, const toolkit::core::Event& event,
                                         toolkit::core::Cursor cursor, const toolkit::core::Rectangle& hover_bounds,
                                         const toolkit::core::Rectangle& redraw_bounds, std::span<const Point> handles,
                                         std::span<const HandleParams> params, OpenGesture::Shell& shell);

}  // namespace velmar::widgets
