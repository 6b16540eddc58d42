// Golden images of laid-out widget trees.
#include <gtest/gtest.h>

#include <numbers>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::widgets {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using core::Alignment;
using core::Color;
using layout::Length;
using layout::px;

// Makes a coloured block of the given size, with centred text when there is a label. Without one
// the child is a 0 by 0 space, so the block's extent comes from `w` and `h` alone and the text
// colour has nothing to draw.
El swatch(Color c, Length w, Length h, const char* label = nullptr) {
    ContainerStyle s;
    s.background = c;
    s.border.radius = 3;
    s.text_color = Color::hex(0x101216);
    if (label) return Container<Msg>(Text<Msg>(label).size(12)).width(w).height(h).center().style(s);
    return Container<Msg>(Space<Msg>(px(0), px(0))).width(w).height(h).style(s);
}

ContainerStyle panel() {
    ContainerStyle s;
    s.background = Color::hex(0x25282f);
    s.border = {Color::hex(0x3c414c), 1, 6};
    return s;
}

TEST(LayoutGolden, RowsColumnsContainersPortionsPaddingAlignmentScrollable) {
    // Comes before any layout, because the shrinking container and the centred labels take their
    // measures from the text.
    testing::load_fonts();
    const Color blue = Color::hex(0x5b8cff), green = Color::hex(0x3ecf8e), amber = Color::hex(0xffcc00),
                red = Color::hex(0xff6b6b);
    // With 10 px of padding and spacing the three rows need 10 + 30 + 10 + 60 + 10 + 98 + 10 = 228
    // px, so they fit the 240 px high image. The 98 is the scrollable's 90 plus its container's
    // padding of 4 above and below.
    Column<Msg> root;
    root.spacing(10).padding(10).width(Length::fill());
    // Portions 1 : 2 : 1 beside a fixed and a shrinking child.
    Row<Msg> portions;
    // The fixed and the shrinking child take their widths first, and the portions share the rest
    // in quarters. Of the 380 px inside the root's padding, four gaps of 6 and the fixed 40 leave
    // 316 px, less the text container's width; the green block gets twice what each blue one gets.
    portions.spacing(6)
        .push(swatch(red, px(40), px(30), "40"))
        .push(swatch(blue, Length::fill_portion(1), px(30), "1"))
        .push(swatch(green, Length::fill_portion(2), px(30), "2"))
        .push(swatch(blue, Length::fill_portion(1), px(30), "1"))
        .push(Container<Msg>(Text<Msg>("shrink").size(12))
                  .padding(core::Padding(0, 6))
                  .height(px(30))
                  .align_y(Alignment::Center)
                  .style(panel()));
    root.push(std::move(portions));
    // Alignment across a row, and padding per side.
    Row<Msg> aligned;
    // Centring in 60 px leaves 20 px above and below the 20 px block, and 5 px around the 50 px
    // one. The last panel is as high as the row, so only its own End alignments move its red
    // block, to x 80, y 40 inside the panel.
    aligned.spacing(6)
        .height(px(60))
        .align(Alignment::Center)
        .push(swatch(amber, px(30), px(20)))
        .push(swatch(amber, px(30), px(50)))
        .push(Container<Msg>(swatch(green, px(30), px(20))).padding(core::Padding(2, 20, 20, 4)).style(panel()))
        .push(Container<Msg>(swatch(red, px(20), px(20)))
                  .width(px(100))
                  .height(px(60))
                  .align_x(Alignment::End)
                  .align_y(Alignment::End)
                  .style(panel()));
    root.push(std::move(aligned));
    // A column in a scrollable scrolled to its start, and a stack with a pinned layer.
    Column<Msg> list;
    list.spacing(4);
    // Eight rows of 22 px and seven gaps of 4 make 204 px, more than the 90 px viewport. A row
    // starts every 26 px, so the fourth, at 78, is cut off by the viewport's lower edge.
    for (int i = 0; i < 8; ++i) list.push(swatch(i % 2 ? blue : green, Length::fill(), px(22), "row"));
    Row<Msg> bottom;
    bottom.spacing(10)
        .push(Container<Msg>(Scrollable<Msg>(std::move(list)).height(px(90))).width(px(160)).padding(4).style(panel()))
        .push(Stack<Msg>()
                  .push(swatch(Color::hex(0x30343d), px(120), px(98)))
                  .push(Pin<Msg>(swatch(red, px(30), px(30))).position({70, 50})));
    root.push(std::move(bottom));

    app::Offscreen o;
    o.render(El(std::move(root)), {400, 240});
    testing::expect_golden(o, "layout");
}

struct Open {
    std::string value = "formant";
};

TEST(LayoutGolden, PickListOpenOverContentThenTextInputWithSelection) {
    testing::load_fonts();
    // The program has no update function and its view builds the same values each time. What
    // differs between the two images is therefore state that the runtime keeps for the widgets:
    // the open list, the hover and the text selection.
    testing::LambdaProgram<Msg> program;
    core::MemoryClipboard clipboard;
    program.view_fn = [] {
        Column<Msg> col;
        col.spacing(8).padding(10);
        Row<Msg> top;
        top.spacing(8).align(Alignment::Center);
        top.push(PickList<std::string, Msg>(
                     {"Bass", "Tenor", "Alto", "Soprano"}, std::string("Tenor"), [](std::string s) { return s; },
                     [](const std::string& s) { return s; })
                     .width(px(140))
                     .text_size(14));
        // The input spans x 158 to 338: 10 of padding, 140 of pick list and 8 of spacing come
        // before it. The later double click at x 320 lands inside it, towards its right end.
        top.push(TextInput<Msg>("Search", "formant synth")
                     .on_input([](std::string s) { return s; })
                     .width(px(180))
                     .size(14));
        col.push(std::move(top));
        // The buttons start at the same x as the pick list and are wider than it, so the open menu
        // has content beneath it to cover.
        for (int i = 0; i < 3; ++i)
            col.push(Button<Msg>(Text<Msg>("Button underneath").size(13)).on_press("b").width(px(160)));
        return El(std::move(col));
    };
    app::Runtime<Msg> rt(program, {360, 200}, clipboard);
    app::Offscreen o;
    // Open the list and hover "Alto".
    for (auto e : {testing::move(60, 22), testing::press(), testing::release(), testing::move(60, 110)})
        rt.queue_event(e);
    (void)rt.process();
    o.render(rt);
    testing::expect_golden(o, "picklist_open");
    // Close it; select "synth" in the input by a double click.
    for (auto e : {testing::move(300, 190), testing::press(), testing::release(), testing::move(320, 22),
                   testing::press(), testing::release(), testing::press(), testing::release()})
        rt.queue_event(e);
    (void)rt.process();
    o.render(rt);
    testing::expect_golden(o, "textinput_selection");
}

// A narrow face with long options: the face's text ends in "…" before the chevron, the menu is
// as wide as its widest option, and a menu that scrolls shows whole rows and an indicator.
TEST(LayoutGolden, PickListElidesWidensAndShowsItScrolls) {
    testing::load_fonts();
    testing::LambdaProgram<Msg> program;
    core::MemoryClipboard clipboard;
    // The view captures this list by reference and reads it at each build, so it must outlive the
    // runtime. Being declared earlier, it is destroyed later.
    const std::vector<std::string> options{"Pitch",          "Amp",          "Grain Decay",      "FX Flanger Feedback",
                                           "FX Delay Feedback", "FX Chorus Mix", "FX EQ High Gain", "Vowel X",
                                           "Vowel Y",        "Pan"};
    program.view_fn = [&] {
        Column<Msg> col;
        col.padding(10);
        // The selected option is also the longest one, so the 90 px face has to shorten it while
        // the open menu has to grow for it.
        col.push(PickList<std::string, Msg>(
                     options, std::string("FX Flanger Feedback"), [](std::string s) { return s; },
                     [](const std::string& s) { return s; })
                     .width(px(90))
                     .text_size(11)
                     .handle_size(8)
                     .padding(core::Padding(4, 8)));
        return El(std::move(col));
    };
    app::Runtime<Msg> rt(program, {220, 150}, clipboard);
    app::Offscreen o;
    (void)rt.process();
    // Drawn before any event is queued, so this image has the closed face only.
    o.render(rt);
    testing::expect_golden(o, "picklist_elided");
    // The last move goes to y 200, below the 150 px high window, so the pointer rests on no option
    // when the open menu is drawn.
    for (auto e : {testing::move(40, 18), testing::press(), testing::release(), testing::move(150, 200)})
        rt.queue_event(e);
    (void)rt.process();
    o.render(rt);
    testing::expect_golden(o, "picklist_scrolling");
}

// The window renders at the host's scale: the same tree at 1.75 is the 1.0 image enlarged.
TEST(LayoutGolden, ScaledRender) {
    testing::load_fonts();
    ContainerStyle s = panel();
    s.shadow = {Color::black().with_alpha(0.6f), {0, 2}, 4};
    app::Offscreen o;
    // A fractional scale puts edges between whole pixels: the 8 px padding covers 14 pixels, but
    // 14 px text becomes 24.5 pixels high.
    o.render(El(Container<Msg>(Text<Msg>("Scale 1.75").size(14)).padding(8).style(s)), {120, 50}, 1.75f);
    testing::expect_golden(o, "scaled");
}

}  // namespace
}  // namespace toolkit::widgets
