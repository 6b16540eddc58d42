// Compiles the widget headers on their own so that their errors show here.
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/canvas.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/responsive.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/src/widgets/tooltip.h"

namespace toolkit::widgets {
// An explicit instantiation makes the compiler generate all ordinary members of a class template,
// even those that nobody calls. An error in a method body that depends on the template arguments
// therefore fails in this build, not in the first program to use the method. Including the header
// alone would not do that, so a new widget needs its own line here.
template class Button<int>;
template class Canvas<int>;
template class Column<int>;
template class Container<int>;
template class MouseArea<int>;
template class PickList<std::string, int>;
template class Pin<int>;
template class Responsive<int>;
template class Row<int>;
template class Scrollable<int>;
template class Space<int>;
template class Stack<int>;
template class Text<int>;
template class TextInput<int>;
template class Tooltip<int>;
}  // namespace toolkit::widgets
