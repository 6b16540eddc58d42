// A knob drag through the real X11 window: the pointer is hidden, held where it was pressed and
// shown again, and the hand's travel counts in full even past the screen's edge.
#include <gtest/gtest.h>

#include <functional>

#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/x11/editor_window.h"
#include "toolkit/tests/x11/x11_support.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/tests/support/script.h"

namespace velmar::widgets {
namespace {

namespace x11 = toolkit::x11;
using testing::El;
using toolkit::layout::px;

TEST(KnobX11, LockedDragIsHeldInPlaceAndCountsTravelBeyondTheScreenEdge) {
    if (!x11::testing::own_display_or_rerun()) return;
    if (!x11::testing::tool_or_skip("xdotool")) return;
    toolkit::testing::load_fonts();
    framework::params::FloatParam rise("Rise", 0.0f, framework::params::FloatRange::linear(0, 1));
    testing::FakeGuiContext gui;
    toolkit::testing::LambdaProgram<ParamMessage> program;
    // The knob's centre lies 218 px below the top of the screen.
    program.view_fn = [&] {
        toolkit::widgets::Column<ParamMessage> column;
        column.push(toolkit::widgets::Space<ParamMessage>(px(10), px(200)));
        column.push(Knob(rise).label("Rise"));
        return El(std::move(column));
    };
    program.update_fn = [&](ParamMessage m) {
        gui.apply(m);
        return toolkit::app::Task<ParamMessage>::none();
    };

    x11::testing::Host host;
    toolkit::core::MemoryClipboard clipboard;
    x11::EditorWindow<ParamMessage>::Options options;
    options.parent = host.parent();
    options.size = {400, 300, 1.0f};
    options.redraw = std::make_shared<std::atomic<bool>>(true);
    options.clipboard = &clipboard;
    auto made = x11::EditorWindow<ParamMessage>::open(program, std::move(options));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<x11::EditorWindow<ParamMessage>>>(made));
    auto& editor = *std::get<std::unique_ptr<x11::EditorWindow<ParamMessage>>>(made);
    editor.show();
    x11::testing::pump_for(editor, 150);
    // Each step pumps as a host would, then on until its effect is there, however late it comes.
    auto xdo = [&](const std::string& args, const std::function<bool()>& effect = {}) {
        x11::testing::run("xdotool " + args);
        x11::testing::pump_for(editor, 60);
        if (effect) (void)x11::testing::pump_until(editor, effect);
    };

    xdo("mousemove --window " + std::to_string(host.parent()) + " 24 218",
        [&] { return host.cursor_name() == "hand2"; });
    EXPECT_EQ(host.cursor_name(), "hand2");
    const toolkit::core::ScreenPoint before = host.pointer();
    xdo("mousedown 1", [&] { return editor.window().hidden_count() == 1; });
    EXPECT_EQ(editor.window().hidden_count(), 1);
    // Each move starts from where the warp put the pointer back.
    const auto warped_back = [&] {
        const toolkit::core::ScreenPoint now = host.pointer();
        return now.x == before.x && now.y == before.y;
    };
    for (int i = 0; i < 10; ++i) xdo("mousemove_relative -- 0 -30", warped_back);
    EXPECT_NEAR(rise.unmodulated_normalized_value(), 1.0f, 1e-4)
        << "300 px of travel from 218 px below the edge: the warps keep the pointer off it";
    const toolkit::core::ScreenPoint after = host.pointer();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y) << "held where it was pressed";
    xdo("mousemove_relative -- 0 45");
    EXPECT_NEAR(rise.unmodulated_normalized_value(), 0.85f, 1e-4);
    xdo("mouseup 1", [&] { return editor.window().hidden_count() == 0; });
    EXPECT_EQ(editor.window().hidden_count(), 0) << "shown again";
    EXPECT_EQ(host.cursor_name(), "hand2");
    EXPECT_EQ(gui.begins(rise), 1);
    EXPECT_EQ(gui.ends(rise), 1);
    std::get<std::unique_ptr<x11::EditorWindow<ParamMessage>>>(made).reset();
    EXPECT_EQ(gui.ends(rise), 1) << "the window's end found nothing owed";
}

}  // namespace
}  // namespace velmar::widgets
