// Event scripts: synthetic events in, published messages and capture statuses out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/responsive.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/src/widget/wrapper.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::widgets {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::Length;
using layout::px;
using testing::move;
using testing::press;
using testing::release;
using testing::tick;
using Strings = std::vector<std::string>;

El box(float w, float h) { return Space<Msg>(px(w), px(h)); }

struct Fixture {
    testing::LambdaProgram<Msg> program;
    core::MemoryClipboard clipboard;
    std::optional<app::Runtime<Msg>> runtime;

    explicit Fixture(std::function<El()> view, core::Size size = {300, 200}) {
        testing::load_fonts();
        program.view_fn = std::move(view);
        runtime.emplace(program, size, clipboard);
    }
    Strings run(std::initializer_list<core::Event> events) {
        for (const auto& e : events) runtime->queue_event(e);
        return runtime->process();
    }
    core::Status status_of(core::Event e) {
        runtime->queue_event(std::move(e));
        (void)runtime->process();
        return runtime->last_status();
    }
};

TEST(ButtonEvents, PublishesOnReleaseOverItAndCaptures) {
    bool enabled = true;
    Fixture f([&] {
        Button<Msg> b(box(100, 40));
        if (enabled) b.on_press("pressed");
        return El(std::move(b));
    });
    EXPECT_EQ(f.run({move(50, 20), press(), release()}), Strings{"pressed"});
    EXPECT_EQ(f.status_of(press()), core::Status::Captured);
    EXPECT_EQ(f.run({move(200, 150), release()}), Strings{}) << "released away from the button";
    EXPECT_EQ(f.run({press(), move(50, 20), release()}), Strings{}) << "pressed away from the button";
    EXPECT_EQ(f.runtime->mouse_interaction(), core::MouseInteraction::Pointer);
    enabled = false;
    f.runtime.emplace(f.program, core::Size{300, 200}, f.clipboard);
    (void)f.run({move(51, 20)});
    EXPECT_EQ(f.status_of(press()), core::Status::Ignored);
    EXPECT_EQ(f.run({release()}), Strings{});
    EXPECT_EQ(f.runtime->mouse_interaction(), core::MouseInteraction::None);
}

TEST(MouseAreaEvents, EnterMoveExitAndPressOnlyWhenContentDidNotCapture) {
    Fixture f([] {
        Row<Msg> row;
        row.push(MouseArea<Msg>(box(100, 100))
                     .on_press("area")
                     .on_enter("enter")
                     .on_exit("exit")
                     .on_move([](core::Point p) {
                         return "move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
                     })
                     .interaction(core::MouseInteraction::Crosshair));
        row.push(MouseArea<Msg>(Button<Msg>(box(80, 80)).on_press("button").padding(0)).on_press("outer"));
        return El(std::move(row));
    });
    EXPECT_EQ(f.run({move(10, 20), move(30, 40)}), (Strings{"enter", "move 10,20", "move 30,40"}));
    EXPECT_EQ(f.runtime->mouse_interaction(), core::MouseInteraction::Crosshair);
    EXPECT_EQ(f.run({press(), release(core::MouseButton::Left)}), Strings{"area"});
    EXPECT_EQ(f.run({move(150, 40)}), Strings{"exit"});
    EXPECT_EQ(f.run({press(), release()}), Strings{"button"}) << "the button took the press";
}

// An area that goes away under the pointer (a new view replaces it) still says the pointer left it;
// one that stays, or that the pointer left the ordinary way, says so once.
TEST(MouseAreaEvents, AnAreaThatGoesAwayWhileHoveredExits) {
    bool shown = true;
    Fixture f([&] {
        Row<Msg> row;
        if (shown)
            row.push(MouseArea<Msg>(box(100, 100)).on_press("press").on_enter("enter").on_exit("exit"));
        else
            row.push(Button<Msg>(box(100, 100)).padding(0).on_press("button"));
        return El(std::move(row));
    });
    f.program.update_fn = [&](Msg m) {
        if (m == "press") shown = false;
        return app::Task<Msg>::none();
    };
    EXPECT_EQ(f.run({move(10, 20)}), Strings{"enter"});
    EXPECT_EQ(f.run({press(), release()}), (Strings{"press", "exit"}));
    EXPECT_EQ(f.run({move(20, 20), move(150, 20)}), Strings{});
    shown = true;
    (void)f.run({core::WindowResized{{301, 200}}});  // the view is built again, with the area
    EXPECT_EQ(f.run({move(12, 12)}), Strings{"enter"});
    EXPECT_EQ(f.run({move(150, 20)}), Strings{"exit"});
    shown = false;
    EXPECT_EQ(f.run({core::WindowResized{{302, 200}}}), Strings{}) << "an area left before it went owes nothing";
}

TEST(StackEvents, ALayerWithoutInteractionDoesNotHideHoverBeneath) {
    Fixture f([] {
        Stack<Msg> s;
        s.push(MouseArea<Msg>(box(100, 100)).on_enter("under"));
        s.push(box(100, 100));  // a decoration on top
        s.push(MouseArea<Msg>(box(40, 40)).on_enter("top").interaction(core::MouseInteraction::Pointer));
        return El(std::move(s));
    });
    EXPECT_EQ(f.run({move(60, 60)}), Strings{"under"});
    // Over the interactive top layer, the lower area no longer sees the pointer.
    EXPECT_EQ(f.run({move(20, 20)}), Strings{"top"});
}

TEST(ScrollableEvents, WheelAndThumbDragMoveTheContent) {
    Fixture f([] {
        Column<Msg> col;
        for (int i = 0; i < 10; ++i)
            col.push(Button<Msg>(box(200, 40)).padding(0).on_press("row " + std::to_string(i)));
        return El(Scrollable<Msg>(std::move(col)).height(px(100)));
    });
    EXPECT_EQ(f.run({move(50, 10), press(), release()}), Strings{"row 0"});
    EXPECT_EQ(f.status_of(testing::wheel(-1)), core::Status::Captured);  // 60 px down
    EXPECT_EQ(f.run({press(), release()}), Strings{"row 1"});
    (void)f.run({testing::wheel(-100)});  // clamped at the end: 400 - 100
    EXPECT_EQ(f.run({press(), release()}), Strings{"row 7"});
    // The thumb is 25 px high at the bottom of the 10-px bar; drag it to the top.
    EXPECT_EQ(f.runtime->mouse_interaction(), core::MouseInteraction::Pointer);
    EXPECT_EQ(f.run({move(295, 90), press(), move(295, 0), release()}), Strings{});
    EXPECT_EQ(f.run({move(50, 10), press(), release()}), Strings{"row 0"});
    // Pressing the rail jumps the thumb there.
    (void)f.run({move(295, 99), press(), release()});
    EXPECT_EQ(f.run({move(50, 99), press(), release()}), Strings{"row 9"});
}

TEST(PickListEvents, OpensChoosesClosesAndScrollsALongMenu) {
    std::optional<std::string> selected = "b";
    std::vector<std::string> options{"a", "b", "c"};
    Fixture f([&] {
        Column<Msg> col;
        col.push(
            PickList<std::string, Msg>(
                options, selected, [](std::string s) { return "pick " + s; }, [](const std::string& s) { return s; })
                .width(px(120))
                .text_size(14)
                .padding(core::Padding(4, 8)));
        col.push(Button<Msg>(box(120, 150)).padding(0).on_press("below"));
        return El(std::move(col));
    });
    // Field 26.2 px high; rows of 26.2 px below it.
    EXPECT_EQ(f.run({move(60, 10), press(), release()}), Strings{});
    EXPECT_EQ(f.run({move(60, 26.2f + 26.2f * 2 + 5), press(), release()}), Strings{"pick c"});
    EXPECT_EQ(f.run({move(60, 60), press(), release()}), Strings{"below"}) << "closed after choosing";
    // Open, then press outside: closes, and the press reaches what is there.
    (void)f.run({move(60, 10), press(), release()});
    EXPECT_EQ(f.run({move(200, 100), press(), release()}), Strings{});
    EXPECT_EQ(f.run({move(60, 60), press(), release()}), Strings{"below"});
    // A press on the field while open closes without reopening.
    (void)f.run({move(60, 10), press(), release(), press(), release()});
    EXPECT_EQ(f.run({move(60, 60), press(), release()}), Strings{"below"});

    // Forty options in a 200-px window: the menu fits the whole rows below (six, to y 183.4) and
    // scrolls.
    options.clear();
    for (int i = 0; i < 40; ++i) options.push_back("o" + std::to_string(i));
    (void)f.run({move(60, 10), press(), release(), move(60, 150)});
    EXPECT_EQ(f.status_of(testing::wheel(-100)), core::Status::Captured);
    EXPECT_EQ(f.run({move(60, 182), press(), release()}), Strings{"pick o39"});
    (void)f.run({move(60, 10), press(), release()});
    EXPECT_EQ(f.run({move(60, 190), press(), release()}), Strings{}) << "no half row below the last whole one";

    // Escape closes the open menu and is taken there, so that nothing else acts on it; with the menu
    // closed it passes on.
    options = {"a", "b", "c"};
    (void)f.run({move(60, 10), press(), release(), move(60, 60)});
    EXPECT_EQ(f.status_of(testing::key(core::NamedKey::Escape)), core::Status::Captured);
    EXPECT_EQ(f.run({press(), release()}), Strings{"below"}) << "closed by Escape";
    EXPECT_EQ(f.status_of(testing::key(core::NamedKey::Escape)), core::Status::Ignored);

    // A long option widens the menu past the field, within the window.
    options = {"short", "an option far wider than the field"};
    (void)f.run({move(60, 10), press(), release()});
    EXPECT_EQ(f.run({move(200, 26.2f + 26.2f * 1.5f), press(), release()}),
              Strings{"pick an option far wider than the field"});
}

// The texts the open menus draw, with their colours.
std::vector<std::pair<std::string, core::Color>> overlay_texts(app::Runtime<Msg>& runtime) {
    render::Renderer r;
    runtime.draw(r);
    std::vector<std::pair<std::string, core::Color>> out;
    for (const auto& c : r.scene().overlay)
        if (const auto* t = std::get_if<render::TextCommand>(&c)) out.emplace_back(t->text.content, t->color);
    return out;
}

// A long menu opens with the selection in view and marked: at the top when it shows there, else
// in the middle (whole rows), and at the end for the last options. It scrolls once, on opening.
TEST(PickListEvents, ALongMenuOpensAtTheSelectionMarked) {
    std::vector<std::string> options;
    for (int i = 0; i < 40; ++i) options.push_back("o" + std::to_string(i));
    std::optional<std::string> selected;
    const core::Color marked = core::Color::rgb8(255, 0, 0);
    Fixture f([&] {
        return El(
            PickList<std::string, Msg>(
                options, selected, [](std::string s) { return "pick " + s; }, [](const std::string& s) { return s; })
                .width(px(120))
                .text_size(14)
                .padding(core::Padding(4, 8))
                .menu_style([&](const theme::Theme&) {
                    MenuStyle m;
                    m.selected_text_color = marked;
                    return m;
                }));
    });
    // The field is 26.2 px high; six rows of 26.2 fit below it in the 200-px window.
    const auto row_y = [](int k) { return 26.2f + 26.2f * static_cast<float>(k) + 5; };
    struct Case {
        std::optional<std::string> selected;
        int first_row;  // the option the menu's top row shows
    };
    for (const Case& c : {Case{"o2", 0}, Case{"o5", 0}, Case{"o6", 4}, Case{"o20", 18}, Case{"o39", 34},
                          Case{"not listed", 0}, Case{std::nullopt, 0}}) {
        selected = c.selected;
        const std::string what = c.selected.value_or("none");
        (void)f.run({move(60, 10), press(), release()});
        const auto texts = overlay_texts(*f.runtime);
        ASSERT_FALSE(texts.empty()) << what << ": open";
        const auto in_red = std::count_if(texts.begin(), texts.end(), [&](const auto& t) {
            return t.second == marked && c.selected && t.first == *c.selected;
        });
        const bool listed = c.selected && *c.selected != "not listed";
        EXPECT_EQ(in_red, listed ? 1 : 0) << what << ": the selection is marked";
        EXPECT_EQ(f.run({move(60, row_y(0)), press(), release()}), Strings{"pick o" + std::to_string(c.first_row)})
            << what << ": the rows answer where they are drawn";
    }
    // Opened at o20, the wheel moves on from there: one line down shows o19 at the top.
    selected = "o20";
    (void)f.run({move(60, 10), press(), release(), move(60, row_y(2))});
    (void)f.run({testing::wheel(-1)});
    EXPECT_EQ(f.run({move(60, row_y(0)), press(), release()}), Strings{"pick o19"});
}

// Narrows the room its content's menus may take to the window below `top`.
class RoomFrom final : public widget::Wrapper<Msg> {
public:
    RoomFrom(El content, float top) : widget::Wrapper<Msg>(std::move(content)), top_(top) {}
    std::optional<widget::OverlayElement<Msg>> overlay(widget::Tree& tree, layout::Layout l, core::Vector t,
                                                       const core::Rectangle& room) override {
        return widget::Wrapper<Msg>::overlay(tree, l, t, {room.x, top_, room.width, room.bottom() - top_});
    }

private:
    float top_;
};

// A menu keeps to the room its ancestors leave it: opened upwards from a field at y 120 with the
// room starting at 60, it takes two rows (67.6 to 120), not the four the window has above it.
TEST(PickListEvents, AMenuKeepsToItsRoom) {
    std::vector<std::string> options;
    for (int i = 0; i < 40; ++i) options.push_back("o" + std::to_string(i));
    Fixture f([&] {
        Column<Msg> col;
        col.push(box(120, 120));
        col.push(RoomFrom(PickList<std::string, Msg>(
                              options, std::string("o0"), [](std::string s) { return "pick " + s; },
                              [](const std::string& s) { return s; })
                              .width(px(120))
                              .text_size(14)
                              .padding(core::Padding(4, 8)),
                          60));
        return El(std::move(col));
    });
    (void)f.run({move(60, 130), press(), release()});
    EXPECT_EQ(f.run({move(60, 64), press(), release()}), Strings{}) << "above the room: no option there";
    (void)f.run({move(60, 130), press(), release()});
    EXPECT_EQ(f.run({move(60, 70), press(), release()}), Strings{"pick o0"});
    (void)f.run({move(60, 130), press(), release()});
    EXPECT_EQ(f.run({move(60, 118), press(), release()}), Strings{"pick o1"});
}

TEST(TextInputEvents, EditingSelectionClipboardAndSubmit) {
    std::string value;
    Fixture f([&] {
        return El(TextInput<Msg>("Search", value)
                      .id("search")
                      .on_input([](std::string v) { return "input:" + v; })
                      .on_submit("submit")
                      .width(px(200)));
    });
    f.program.update_fn = [&](Msg m) {
        if (m.rfind("input:", 0) == 0) value = m.substr(6);
        return app::Task<Msg>::none();
    };
    using core::NamedKey;
    using testing::key;
    using testing::type;
    (void)f.run({move(100, 10), press(), release()});
    EXPECT_EQ(f.runtime->mouse_interaction(), core::MouseInteraction::Text);
    (void)f.run({type("h"), type("e"), type("l"), type("l"), type("o")});
    EXPECT_EQ(value, "hello");
    (void)f.run({key(NamedKey::ArrowLeft), key(NamedKey::ArrowLeft), key(NamedKey::Backspace)});
    EXPECT_EQ(value, "helo");
    (void)f.run({key(NamedKey::Home), key(NamedKey::Delete), key(NamedKey::End), type("!")});
    EXPECT_EQ(value, "elo!");
    // Shift selection replaced by typing; Ctrl+A, copy, cut and paste.
    (void)f.run({key(NamedKey::ArrowLeft, testing::shift()), key(NamedKey::ArrowLeft, testing::shift()), type("X")});
    EXPECT_EQ(value, "elX");
    (void)f.run(
        {type("a", testing::ctrl()), type("c", testing::ctrl()), key(NamedKey::End), type("v", testing::ctrl())});
    EXPECT_EQ(value, "elXelX");
    (void)f.run({type("a", testing::ctrl()), type("x", testing::ctrl())});
    EXPECT_EQ(value, "");
    EXPECT_EQ(std::get<std::string>(*f.clipboard.read()->take()), "elXelX");
    (void)f.clipboard.write("two\nlines");
    (void)f.run({type("v", testing::ctrl())});
    EXPECT_EQ(value, "two lines");
    // Double click selects a word, and typing replaces it.
    (void)f.run({move(8, 10), press(), release(), press(), release(), type("one")});
    EXPECT_EQ(value, "one lines");
    // Enter submits and is captured; other widgets' shortcuts don't see it as free.
    EXPECT_EQ(f.run({key(NamedKey::Enter)}), Strings{"submit"});
    EXPECT_EQ(f.status_of(key(NamedKey::Enter)), core::Status::Captured);
    // A press elsewhere unfocuses: typing no longer edits.
    (void)f.run({move(250, 150), press(), release(), type("z")});
    EXPECT_EQ(value, "one lines");
    EXPECT_EQ(f.status_of(key(NamedKey::Enter)), core::Status::Ignored);
}

TEST(TextInputEvents, FocusTaskFocusesTheInputWithThatId) {
    std::string a = "first", b;
    Fixture f([&] {
        Column<Msg> col;
        col.push(Button<Msg>(box(50, 20)).on_press("focus"));
        col.push(TextInput<Msg>("", a).id("a").on_input([](std::string v) { return "a:" + v; }));
        col.push(TextInput<Msg>("", b).id("preset-browser-search").on_input([](std::string v) { return "b:" + v; }));
        return El(std::move(col));
    });
    f.program.update_fn = [&](Msg m) {
        if (m == "focus") return app::focus<Msg>(widget::Id("preset-browser-search"));
        if (m.rfind("b:", 0) == 0) b = m.substr(2);
        return app::Task<Msg>::none();
    };
    EXPECT_EQ(f.run({move(10, 10), press(), release(), testing::type("q")}), (Strings{"focus", "b:q"}));
    EXPECT_EQ(b, "q");
    EXPECT_EQ(a, "first");
}

TEST(TooltipEvents, ShowsAfterTheDelayAsAnOverlayThatTakesNoHover) {
    Fixture f([] {
        Column<Msg> col;
        col.push(Space<Msg>(px(10), px(60)));
        col.push(Tooltip<Msg>(MouseArea<Msg>(box(60, 30)).on_exit("exit").on_press("content"), Text<Msg>("Hint"),
                              TooltipPosition::Top)
                     .delay(std::chrono::milliseconds(50)));
        return El(std::move(col));
    });
    app::Offscreen o;
    auto pixels_of_bubble = [&] {
        const app::Image& img = o.render(*f.runtime);
        int lit = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) lit += img.rgba[(y * img.width + x) * 4] > 60;
        return lit;
    };
    (void)f.run({move(30, 70)});
    EXPECT_EQ(pixels_of_bubble(), 0) << "not before the delay";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    (void)f.run({tick()});
    EXPECT_GT(pixels_of_bubble(), 20);
    // The pointer over the bubble still belongs to what lies beneath it... here nothing;
    // and the content keeps its hover and presses.
    EXPECT_EQ(f.run({press(), release()}), Strings{"content"});
    EXPECT_EQ(f.run({move(30, 150)}), Strings{"exit"});
    EXPECT_EQ(pixels_of_bubble(), 0);
}

TEST(SubscriptionEvents, ListenersSeeCapturedEventsWithTheirStatus) {
    Fixture f([] { return El(Button<Msg>(box(100, 40)).on_press("button")); });
    std::vector<core::Status> seen;
    f.program.subscription_fn = [&] {
        auto presses = app::Subscription<int>::listen_with(
            [&](const core::Event& e, core::Status s, core::WindowId) -> std::optional<int> {
                if (!std::holds_alternative<core::ButtonPressed>(e)) return std::nullopt;
                seen.push_back(s);
                return 1;
            });
        auto ticks = app::on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return "tick"; });
        return app::Subscription<Msg>::batch(
            {std::move(presses).map([](int) { return Msg("press seen"); }), std::move(ticks)});
    };
    f.runtime.emplace(f.program, core::Size{300, 200}, f.clipboard);
    EXPECT_EQ(f.run({move(10, 10), press(), release()}), (Strings{"press seen", "button"}));
    EXPECT_EQ(f.run({move(200, 100), press()}), Strings{"press seen"});
    EXPECT_EQ(seen, (std::vector{core::Status::Captured, core::Status::Ignored}));
    EXPECT_EQ(f.run({tick(), core::WindowMoved{{0, 0}}}), Strings{"tick"}) << "a window move is no tick";
}

}  // namespace
}  // namespace toolkit::widgets

namespace toolkit::widgets {
namespace {

TEST(ResponsiveEvents, BuildsFromTheAvailableSizeAndKeepsStateAcrossBuilds) {
    std::vector<core::Size> sizes;
    Fixture f(
        [&] {
            return El(Responsive<Msg>([&](core::Size s) {
                sizes.push_back(s);
                Column<Msg> col;
                for (int i = 0; i < 10; ++i)
                    col.push(Button<Msg>(box(100, 50)).padding(0).on_press("row " + std::to_string(i)));
                return El(Scrollable<Msg>(std::move(col)));
            }));
        },
        {300, 200});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), (core::Size{300, 200}));
    (void)f.run({move(50, 10), testing::wheel(-1)});
    (void)f.run({core::WindowResized{{320, 240}}});
    EXPECT_EQ(sizes.back(), (core::Size{320, 240}));
    // The scroll offset (60 px) lived through the rebuilds.
    EXPECT_EQ(f.run({press(), release()}), Strings{"row 1"});
}

}  // namespace
}  // namespace toolkit::widgets
