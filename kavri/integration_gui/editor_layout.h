// Where the editor's controls sit in its first size, 900 × 580, for tests that press them over X.
#pragma once

#include "kavri/integration_gui/picture.h"

namespace kavri::integration::layout {

struct Point {
    int x = 0;
    int y = 0;
};

// The header bar.
constexpr Point selector_body{250, 22};
constexpr Rect selector_tag{270, 10, 90, 24};  // the type name, or a status text in its place
constexpr Point copy_button{409, 22};
constexpr Point paste_button{437, 22};
constexpr Point main_tab{631, 22};
constexpr Point mod_tab{684, 22};
constexpr Point fx_tab{736, 22};

// Between the header and the bottom strip: the page, or the open preset browser.
constexpr Rect page_area{3, 46, 894, 446};
// The Main page's sound displays: the grain, the spectrum and, below, the voice's waveform.
constexpr Rect sound_displays_area{10, 110, 700, 250};
// The header's scope.
constexpr Rect scope_area{780, 8, 110, 30};
// An empty stretch of the Main page's output card, where the pointer changes nothing.
constexpr Point quiet_spot{870, 280};
// The preset browser's list well below its tenth row.
constexpr Rect browser_list_below_ten_rows{192, 410, 694, 80};
// The bottom strip's right end, past the source palettes, where a notice shows.
constexpr Rect notice_area{560, 500, 335, 22};

// The bottom strip: the source palette's Env 1 chip, and "Done" while a source is armed.
constexpr Rect bottom_strip{3, 494, 894, 30};
constexpr Point env1_chip{62, 511};
constexpr Point done_button{865, 511};
// The Main page's Table menu, and where its open list shows below it.
constexpr Point table_menu{825, 243};
constexpr Rect table_menu_below{772, 258, 108, 96};

// The Main page's output gain knob; a white key of the on-screen keyboard.
constexpr Point gain_knob{855, 417};
constexpr Point keyboard_key{470, 562};

// The accent of the editor's marks and error texts.
constexpr std::uint32_t accent = 0xFF8A3D;

}  // namespace kavri::integration::layout
