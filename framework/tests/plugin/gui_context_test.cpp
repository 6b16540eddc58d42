// The GUI context: gestures on the parameters of the host's table, and the flushes it asks for.
#include "framework/src/plugin/gui_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"

namespace framework {
namespace {

struct Table {
    params::FloatParam level{"Level", 0.25F, params::FloatRange::linear(0.0F, 1.0F)};
    params::BoolParam on{"On", false};
    param_map::HostParams host = *param_map::HostParams::build(
        {{params::ParamKind::Float, params::ParamRef(level), "level", ""},
         {params::ParamKind::Bool, params::ParamRef(on), "on", ""}});
};

std::vector<GestureEvent> drain(GuiContext& gui) {
    std::vector<GestureEvent> out;
    while (const auto e = gui.next_event()) out.push_back(*e);
    return out;
}

TEST(GuiContext, EachParameterOfTheTableIsFoundByItsNumberAndOthersAreIgnored) {
    Table t;
    params::FloatParam stranger("Stranger", 0.0F, params::FloatRange::linear(0.0F, 1.0F));
    GuiContext gui(t.host, [] {});
    gui.begin_set_parameter(t.on);
    gui.set_parameter_normalized(t.on, 1.0F);
    gui.end_set_parameter(t.on);
    gui.begin_set_parameter(stranger);
    gui.set_parameter_normalized(stranger, 0.5F);
    gui.set_parameter_normalized(t.level, 0.75F);
    const std::vector<GestureEvent> sent = drain(gui);
    ASSERT_EQ(sent.size(), 4u);
    const std::uint32_t on = t.host.info(1)->number, level = t.host.info(0)->number;
    EXPECT_EQ(sent[0].number, on);
    EXPECT_EQ(sent[1].number, on);
    EXPECT_EQ(sent[2].number, on);
    EXPECT_EQ(sent[3].number, level);
    EXPECT_DOUBLE_EQ(sent[3].normalized, 0.75);
    EXPECT_EQ(stranger.unmodulated_normalized_value(), 0.0F) << "not the table's: left alone";
}

// A drag's many values, or a preset's hundreds, ask the host once: the flush it then makes sends
// them all, and the next value after it asks again.
TEST(GuiContext, TheHostIsAskedForOneFlushUntilItFlushes) {
    Table t;
    int asked = 0;
    GuiContext gui(t.host, [&] { ++asked; });
    gui.begin_set_parameter(t.level);
    for (int i = 0; i <= 100; ++i) gui.set_parameter_normalized(t.level, static_cast<float>(i) / 100.0F);
    gui.end_set_parameter(t.level);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(drain(gui).size(), 103u);
    gui.set_parameter_normalized(t.on, 1.0F);
    gui.set_parameter_normalized(t.on, 0.0F);
    EXPECT_EQ(asked, 2);
    // A host that flushes while events are still coming (its audio thread takes them) is asked
    // again once it has emptied the queue.
    ASSERT_TRUE(gui.next_event().has_value());
    gui.set_parameter_normalized(t.on, 1.0F);
    EXPECT_EQ(asked, 2) << "the queue was not empty yet";
    EXPECT_EQ(drain(gui).size(), 2u);
    gui.set_parameter_normalized(t.on, 0.0F);
    EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace framework
