// The canvas keeps its picture until its key or size changes, and a change of one canvas
// repaints that canvas only.
#include "toolkit/src/widgets/canvas.h"

#include <gtest/gtest.h>

#include "toolkit/src/app/compositor.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::widgets {
namespace {

using Msg = std::string;
using layout::px;

TEST(Canvas, DrawsAgainOnlyForANewKeyOrSizeAndRepaintsOnlyItself) {
    int draws_a = 0, draws_b = 0;
    std::uint64_t key_b = 0;
    float width_a = 40;
    testing::LambdaProgram<Msg> program;
    program.view_fn = [&] {
        Row<Msg> row;
        row.spacing(10);
        // This canvas is given no key, so in this test only a change of its size makes it draw
        // again.
        row.push(Canvas<Msg>([&](render::Frame& f) {
                     ++draws_a;
                     f.fill(render::Path().circle(f.center(), 10), core::Color::hex(0x5b8cff));
                 })
                     .width(px(width_a))
                     .height(px(40)));
        row.push(Canvas<Msg>([&](render::Frame& f) {
                     ++draws_b;
                     // The bar's width follows the key, so that a new key really alters the
                     // pixels: 0 gives an empty bar, 17 one that is 17 wide.
                     f.fill_rectangle({4, 4, static_cast<float>(key_b % 30), 8}, core::Color::white());
                 })
                     .key(key_b)
                     .width(px(112))
                     .height(px(32)));
        return widget::Element<Msg>(std::move(row));
    };
    // Each tick builds the view again, as the editor's does.
    program.subscription_fn = [] {
        return app::on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return "tick"; });
    };
    core::MemoryClipboard clipboard;
    app::Runtime<Msg> runtime(program, {300, 100}, clipboard);
    app::Compositor compositor;
    std::vector<std::uint8_t> pixels(300 * 100 * 4);
    // Runs one whole pass, from the tick through the runtime and compositor to the pixels. The
    // damage is taken between update and paint, so it is what the update found.
    auto frame = [&] {
        runtime.queue_event(testing::tick());
        (void)runtime.process();
        compositor.update(runtime);
        render::Region damage = compositor.damage();
        (void)compositor.paint({pixels.data(), 300, 100, 300 * 4}, 1.0f);
        return damage;
    };
    (void)frame();
    EXPECT_EQ(draws_a, 1);
    EXPECT_EQ(draws_b, 1);
    EXPECT_TRUE(frame().empty()) << "nothing changed";
    EXPECT_EQ(draws_a + draws_b, 2) << "kept pictures are not drawn again";

    key_b = 17;  // the live display's picture changed
    render::Region damage = frame();
    EXPECT_EQ(draws_a, 1);
    EXPECT_EQ(draws_b, 2);
    // The first canvas is 40 wide and the spacing is 10, so the second spans x 50 to 162. With the
    // margin of 2, damage may start no further left than 48, which leaves out the first canvas
    // entirely.
    const core::Rectangle b_bounds{50, 0, 112, 32};
    // An empty region would let the loop below pass without checking anything.
    ASSERT_FALSE(damage.empty());
    for (const auto& r : damage.rectangles()) {
        EXPECT_GE(r.x, b_bounds.x - 2);
        EXPECT_LE(r.right(), b_bounds.right() + 2);
        EXPECT_LE(r.bottom(), b_bounds.bottom() + 2);
    }

    // The second canvas now starts at x 60 instead of 50, but its key and size are the same, so
    // its count stays at 2.
    width_a = 50;  // the first grows, the second moves right
    (void)frame();
    EXPECT_EQ(draws_a, 2) << "a new size draws again";
    EXPECT_EQ(draws_b, 2) << "a move keeps the picture";
}

}  // namespace
}  // namespace toolkit::widgets
