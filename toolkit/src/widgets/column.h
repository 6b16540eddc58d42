// Children stacked from top to bottom; `align` places them across (left, centre, right).
#pragma once

#include "toolkit/src/widgets/flex_box.h"

namespace toolkit::widgets {

template <class Message>
class Column final : public FlexBox<Message, layout::Axis::Vertical, Column<Message>> {
public:
    using FlexBox<Message, layout::Axis::Vertical, Column<Message>>::FlexBox;
};

}  // namespace toolkit::widgets
