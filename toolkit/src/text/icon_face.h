// The toolkit's own small icon face: a few code points that the toolkit draws itself, as
// stroked paths in the text's colour and size, so that no font file has to carry them.
#pragma once

#include <span>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/text/font.h"

namespace toolkit::text {

// Text in this font draws the table's code points as the toolkit's icons; its other
// characters come from the loaded faces. A font without one of the code points draws the
// toolkit's icon too.
inline const Font icon_face{"Toolkit Icons"};

inline constexpr char32_t chevron_down = 0xE800;

// One icon, in ems: an open polyline from the pen position (y down from the baseline),
// stroked with round caps and joins, and the advance past it.
struct IconGlyph {
    char32_t code = 0;
    float advance = 0.0f;
    float stroke = 0.0f;
    std::span<const core::Point> path;
};

// The toolkit's icon for `c`, or null when it has none.
[[nodiscard]] const IconGlyph* toolkit_icon(char32_t c);

}  // namespace toolkit::text
