// Children placed from left to right; `align` places them vertically (top, centre, bottom).
#pragma once

#include "toolkit/src/widgets/flex_box.h"

namespace toolkit::widgets {

template <class Message>
class Row final : public FlexBox<Message, layout::Axis::Horizontal, Row<Message>> {
public:
    using FlexBox<Message, layout::Axis::Horizontal, Row<Message>>::FlexBox;
};

}  // namespace toolkit::widgets
