// The colours the effect pictures share beyond the palette: the second of two curves (the right
// channel, even harmonics, the clean lows, a chorus's last voice) and the low cut's blue.
#pragma once

#include "toolkit/src/core/color.h"

namespace velmar::widgets {

inline constexpr toolkit::core::Color second_curve_color = toolkit::core::Color::hex(0x22C9DC);
inline constexpr toolkit::core::Color low_cut_color = toolkit::core::Color::hex(0x6A9DEA);

}  // namespace velmar::widgets
