// Row and column layout: children in a line with spacing. Fixed and shrinking children
// are measured first, filling children share what is left by their portions, and a
// fixed child gives way when the line is too short for all of them.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/src/core/alignment.h"
#include "toolkit/src/core/padding.h"
#include "toolkit/src/layout/limits.h"
#include "toolkit/src/layout/node.h"

namespace toolkit::layout {

enum class Axis { Horizontal, Vertical };

// One child as the flex layout sees it: its lengths and how to lay it out.
struct FlexItem {
    Sizing sizing;
    std::function<Node(const Limits&)> layout;
};

[[nodiscard]] Node flex(Axis axis, const Limits& limits, Length width, Length height, const core::Padding& padding,
                        float spacing, core::Alignment cross_align, const std::vector<FlexItem>& items);

}  // namespace toolkit::layout
