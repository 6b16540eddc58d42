// Damage: which window areas a change repaints, and that a frame repainted only there equals
// the whole frame drawn afresh.
#include "toolkit/src/app/compositor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::app {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::px;
using testing::move;

// Where the page's parts sit (logical pixels) in a 400 × 300 window.
constexpr core::Rectangle button_at{10, 10, 100, 30};
// These rectangles serve twice: `view` places the widgets by them, and the tests compare the
// damage with them, so a part that moves must move in both.
constexpr core::Rectangle value_at{10, 50, 200, 20};
constexpr core::Rectangle list_at{220, 10, 150, 120};
constexpr core::Rectangle far_button_at{10, 250, 100, 30};

// A program with a custom theme, so that the background is the program's and not the default.
class Page final : public Program<Msg> {
public:
    std::string value = "42 %";
    std::string next_value = value;  // what the next tick shows, as a live display reads it
    int rows = 12;

    Task<Msg> update(Msg m) override {
        // Each tick takes over `next_value`, and the plain `none` task has the view rebuilt even
        // if the value is the same. The tick case without a change therefore shows that a rebuild
        // giving the same picture damages nothing. The messages of the two buttons change no
        // field.
        if (m == "tick") value = next_value;
        return Task<Msg>::none();
    }
    Subscription<Msg> subscription() override {
        return on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return "tick"; });
    }
    widget::Element<Msg> view() override {
        using namespace widgets;
        // Twelve rows of 24 px make 288 px of content in a list 120 px high, so 168 px are left to
        // scroll. The alternating row colours make a scrolled list look different from the one
        // before it.
        Column<Msg> list;
        for (int i = 0; i < rows; ++i) {
            ContainerStyle s;
            s.background = core::Color::hex(i % 2 ? 0x30343d : 0x3c414c);
            list.push(Container<Msg>(Text<Msg>("Row " + std::to_string(i)).size(12)).height(px(24)).style(s));
        }
        // A stack of pins places each part by window coordinates alone, so a change in one part
        // cannot push another aside and widen the damage.
        Stack<Msg> page;
        page.push(Pin<Msg>(Button<Msg>(Text<Msg>("Press").size(12)).width(px(100)).height(px(30)).on_press("pressed"))
                      .position(button_at.position()));
        page.push(Pin<Msg>(Text<Msg>(value).size(14).width(px(value_at.width)).height(px(value_at.height)))
                      .position(value_at.position()));
        page.push(Pin<Msg>(Scrollable<Msg>(std::move(list)).width(px(list_at.width)).height(px(list_at.height)))
                      .position(list_at.position()));
        page.push(Pin<Msg>(Button<Msg>(Text<Msg>("Other").size(12)).width(px(100)).height(px(30)).on_press("other"))
                      .position(far_button_at.position()));
        return El(std::move(page));
    }
    theme::Theme theme() const override {
        theme::Theme t;
        t.palette.background = core::Color::hex(0x102030);
        return t;
    }
};

// A window's image in memory: it keeps the last frame, as the real one does.
struct Screen {
    // The sizes must stay declared before `pixels`, because members are initialised in that order
    // and the buffer's length is computed from them.
    int width, height;
    std::vector<std::uint8_t> pixels;
    // Rounds to whole pixels and keeps four bytes for each: 400 × 300 at scale 1.75 becomes 700 ×
    // 525.
    Screen(core::Size size, float scale)
        : width(static_cast<int>(std::lround(size.width * scale))),
          height(static_cast<int>(std::lround(size.height * scale))),
          pixels(static_cast<std::size_t>(width) * height * 4) {}
    // The target only borrows the buffer, whose rows follow each other without padding; the screen
    // must outlive its use.
    render::PixelTarget target() { return {pixels.data(), width, height, width * 4}; }
};

// The runtime holds on to the page and the clipboard, so both are declared before it and destroyed
// after it. The constructor paints a first frame, and later calls to `frame` report damage
// relative to that one rather than to an empty screen.
struct Fixture {
    Page page;
    core::MemoryClipboard clipboard;
    Runtime<Msg> runtime{page, {400, 300}, clipboard};
    Compositor compositor;
    float scale;
    Screen screen;

    explicit Fixture(float k = 1.0f) : scale(k), screen({400, 300}, k) {
        testing::load_fonts();
        frame();
    }
    void run(std::initializer_list<core::Event> events) {
        for (const auto& e : events) runtime.queue_event(e);
        (void)runtime.process();
    }
    // Records the view and returns the damage since the last painted frame, then paints it.
    render::Region frame() {
        compositor.update(runtime);
        // Copied before painting, so that the returned region is what this frame had to repaint,
        // whatever `paint` does with the compositor's own.
        render::Region damage = compositor.damage();
        (void)compositor.paint(screen.target(), scale);
        return damage;
    }
};

// Within the area and its antialiased fringe (texts: the room kept for glyphs that overhang).
bool inside(const render::Region& damage, const core::Rectangle& area, float fringe = 2.0f) {
    // With the default fringe the button at 10,10 sized 100 × 30 may damage from 8,8 to 112,42.
    const core::Rectangle allowed = area.expand(fringe);
    for (const auto& r : damage.rectangles())
        if (r.x < allowed.x || r.y < allowed.y || r.right() > allowed.right() || r.bottom() > allowed.bottom())
            return false;
    // An empty region lies within any area, so it is refused here; otherwise a change that
    // repainted nothing would pass as correctly confined.
    return !damage.empty();
}

TEST(Damage, EachChangeRepaintsOnlyItsOwnArea) {
    const core::Event wheel_down = testing::wheel(-1);
    struct Case {
        const char* name;
        std::vector<core::Event> setup;
        std::vector<core::Event> change;
        std::optional<core::Rectangle> area;  // none: nothing is repainted
    };
    const std::vector<Case> cases = {
        {"hover onto the button", {move(300, 200)}, {move(50, 20)}, button_at},
        {"hover off the button", {move(50, 20)}, {move(300, 200)}, button_at},
        {"press on the button", {move(50, 20)}, {testing::press()}, button_at},
        {"release on the button", {move(50, 20), testing::press()}, {testing::release()}, button_at},
        {"pointer over nothing that reacts", {move(300, 200)}, {move(310, 210)}, std::nullopt},
        {"the tick without a change", {}, {testing::tick()}, std::nullopt},
        {"scroll the list", {move(280, 50)}, {wheel_down}, list_at},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps hover, press and scroll state from leaking into the
        // next one.
        Fixture f;
        // The setup is processed and painted first, so that its own damage is spent. For "hover
        // off the button" the highlight must already be on the screen, or the change would have
        // nothing to take away.
        for (const auto& e : c.setup) f.runtime.queue_event(e);
        (void)f.runtime.process();
        (void)f.frame();
        for (const auto& e : c.change) f.runtime.queue_event(e);
        (void)f.runtime.process();
        const render::Region damage = f.frame();
        if (c.area)
            EXPECT_TRUE(inside(damage, *c.area))
                << c.name << ": " << damage.rectangles().size() << " rectangles over " << damage.bounds().x << ","
                << damage.bounds().y << " " << damage.bounds().width << "×" << damage.bounds().height;
        else
            EXPECT_TRUE(damage.empty()) << c.name;
    }
}

TEST(Damage, ARebuildWithOneChangedValueRepaintsThatValueAndAResizeEverything) {
    Fixture f;
    // The tick rebuilds the whole view; only the value's text differs.
    f.page.next_value = "43 %";
    // The 14 px text gets a fringe of 14 × 0.3 + 2 = 6.2 px instead of 2, since its glyphs may
    // reach outside the layout box.
    f.run({testing::tick()});
    render::Region damage = f.frame();
    EXPECT_TRUE(inside(damage, value_at, 14 * 0.3f + 2)) << damage.bounds().x << "," << damage.bounds().y;

    f.run({core::WindowResized{{400, 280}}});
    damage = f.frame();
    // A resize must give a single rectangle with the new window size, not the old one and not a
    // list of the parts that moved.
    ASSERT_EQ(damage.rectangles().size(), 1u);
    EXPECT_EQ(damage.rectangles()[0], (core::Rectangle{0, 0, 400, 280}));
}

// The partial frames, one on top of the other, must end up as the whole frame drawn anew.
TEST(Damage, RepaintedFramesEqualTheWholeFrameDrawnAfresh) {
    // At 1.75 logical edges fall between pixels: the button's left edge at 10 lands on 17.5. A
    // partial repaint that rounds its clip differently from a whole frame would show there, while
    // scale 1 cannot reveal it.
    for (float scale : {1.0f, 1.75f}) {
        Fixture f(scale);
        Offscreen whole;
        // The steps build on each other without a fresh fixture, so an error left by an early
        // partial frame stays in the image and shows later. The second wheel event needs no move
        // because the pointer is still over the list, and 50,262 lies on the far button.
        const std::vector<std::vector<core::Event>> steps = {
            {move(50, 20)},
            {testing::press()},
            {testing::release()},
            {move(280, 50), testing::wheel(-1)},
            {testing::wheel(-2)},
            {move(50, 262)},
            {testing::tick()},
            {testing::tick()},
            {testing::tick()},
        };
        int step = 0;
        for (const auto& events : steps) {
            // The value is set before the step's events are queued, because the tick copies it
            // while they are processed. Step 6 grows the text, step 7 shrinks it, and step 8 ticks
            // again with nothing new.
            if (step == 6) f.page.next_value = "7 % and more";
            if (step == 7) f.page.next_value = "7";  // shorter: what the old text covered goes
            for (const auto& e : events) f.runtime.queue_event(e);
            (void)f.runtime.process();
            (void)f.frame();
            (void)whole.render(f.runtime, scale);
            const render::PixelView full = whole.backend().pixels();
            // The sizes must match before the rows are compared, since `memcmp` reads `full.width`
            // pixels from both images.
            ASSERT_EQ(full.width, f.screen.width);
            ASSERT_EQ(full.height, f.screen.height);
            // Counts rows with a difference, not pixels. Each row is located by its own image's
            // stride, so padding at the end of the fresh frame's rows is not compared.
            int differing = 0;
            for (int y = 0; y < full.height; ++y)
                differing += std::memcmp(full.data + static_cast<std::ptrdiff_t>(y) * full.stride,
                                         f.screen.pixels.data() + static_cast<std::ptrdiff_t>(y) * f.screen.width * 4,
                                         static_cast<std::size_t>(full.width) * 4) != 0;
            EXPECT_EQ(differing, 0) << "rows differ after step " << step << " at scale " << scale;
            ++step;
        }
    }
}

}  // namespace
}  // namespace toolkit::app
