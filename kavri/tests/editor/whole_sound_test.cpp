// A sound reaches the parameters through the editor exact: copy, paste and copy give the same
// text, a factory sound loads as its record bit for bit, and the host sees one gesture per entry.
// The editor runs with the framework's own GUI context here.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "framework/src/plugin/gui_context.h"
#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/params/sound_param_changes.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/test_host.h"
#include "velmar/tests/support/fake_editor_context.h"

namespace kavri::editor {
namespace {

namespace browse = dorvik::presets::browser_message;
namespace shell_msg = velmar::shell::shell_message;
using dorvik::params::FactoryPreset;
using lib::test::TestHost;

constexpr std::size_t preset_count = dorvik::params::factory_preset_count;

// An editor on an activated plug-in, with the framework's GUI context between it and the
// parameters.
class Editor {
public:
    explicit Editor(TestHost& host)
        : gui_context_(host.plugin().params(), {}),
          editor_(host.plugin().editor_handles(), framework::gui::EditorContext{gui_context_, state_, clipboard_, {}},
                  clock_.clock()) {}

    [[nodiscard]] framework::GuiContext& gui_context() { return gui_context_; }
    [[nodiscard]] KavriGui& editor() { return editor_; }

    void load(std::size_t preset) {
        (void)editor_.update(
            editor_shell_message(shell_msg::Browser{browse::Select{static_cast<std::uint8_t>(preset)}}));
    }
    [[nodiscard]] std::string copy() {
        (void)editor_.update(EditorMessage{editor_message::CopyPreset{}});
        const auto text = clipboard_.read()->take();
        return text && std::holds_alternative<std::string>(*text) ? std::get<std::string>(*text) : std::string();
    }
    void paste(const std::string& text) {
        ASSERT_EQ(clipboard_.write(text), "");
        auto task = editor_.update(EditorMessage{editor_message::PastePreset{}});
        for (auto& on_done : task.clipboard_reads()) (void)editor_.update(on_done(*clipboard_.read()->take()));
        ASSERT_TRUE(editor_.shell.status);
        ASSERT_EQ(editor_.shell.status->text, "Pasted") << text;
    }

private:
    framework::GuiContext gui_context_;
    std::shared_ptr<framework::gui::EditorState> state_ = std::make_shared<framework::gui::EditorState>(900, 580);
    toolkit::core::MemoryClipboard clipboard_;
    velmar::testing::ManualClock clock_;
    KavriGui editor_;
};

// Pasting a sound's own text and copying it again gives the text back byte for byte, round after
// round: the values go from the text to the parameters as they stand. (Through a normalised float
// the Init sound came back with 18 of its lines changed, and `lfo1_rate` crept from 0.3.)
TEST(WholeSound, CopyPasteAndCopyAgainGiveTheSameTextForEveryFactorySound) {
    TestHost host;
    Editor e(host);
    for (std::size_t preset = 0; preset < preset_count; ++preset) {
        SCOPED_TRACE(preset);
        e.load(preset);
        const std::string text = e.copy();
        for (int round = 0; round < 4; ++round) {
            e.paste(text);
            ASSERT_EQ(e.copy(), text) << "round " << round;
        }
    }
}

// Values no factory sound holds: wherever a knob or a host may put each parameter, and values that
// only a text can carry (far below a float's step at a range's middle).
TEST(WholeSound, ASoundOfAnyValuesAndAnAwkwardTextComeBackAsTheyWent) {
    TestHost host;
    Editor e(host);
    std::mt19937 rng(34);
    std::uniform_real_distribution<float> position(0.0f, 1.0f);
    for (int sound = 0; sound < 20; ++sound) {
        for (const auto& entry : host.plugin().params().entries()) {
            (void)entry.param->set_normalized_value(position(rng));
        }
        const std::string text = e.copy();
        e.paste(text);
        ASSERT_EQ(e.copy(), text) << sound;
    }

    e.load(0);
    std::string text = e.copy();
    const auto replace = [&](const std::string& key, const std::string& value) {
        const auto at = text.find("\n" + key + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        const auto from = at + key.size() + 4;
        text.replace(from, text.find('\n', from) - from, value);
    };
    replace("mod1.amt", "0.00000000000000000001");
    replace("f2.db", "-0.0000000000000000000000000000000000000000014");
    replace("lfo1_rate", "0.3000003");
    replace("gain_db", "-2.0000002");
    replace("fxfilter_cutoff", "19999.998");
    for (int round = 0; round < 3; ++round) {
        e.paste(text);
        ASSERT_EQ(e.copy(), text) << round;
    }
}

// A sound chosen in the browser, or with the arrows, leaves every parameter as its record says,
// bit for bit, whatever sound it follows.
TEST(WholeSound, AFactorySoundLoadedInTheEditorIsItsRecordBitForBit) {
    TestHost host;
    Editor e(host);
    for (std::size_t preset = 0; preset < preset_count; ++preset) {
        SCOPED_TRACE(preset);
        e.load((preset + 37) % preset_count);
        e.load(preset);
        EXPECT_EQ(host.plugin().save_state(), lib::test::factory_sound_state(static_cast<FactoryPreset>(preset)));
    }
    // The header's arrows take the same road.
    e.load(0);
    (void)e.editor().update(editor_shell_message(shell_msg::Browser{browse::Step{true}}));
    const std::size_t next = static_cast<std::size_t>(host.params().preset.unmodulated_index());
    EXPECT_NE(next, 0u);
    EXPECT_EQ(host.plugin().save_state(), lib::test::factory_sound_state(static_cast<FactoryPreset>(next)));
}

// Each entry reaches the host as its own begin, value and end, in list order; the value is the
// entry's plain value normalised in double precision, so a host that sends it back changes nothing.
TEST(WholeSound, TheHostSeesOneGesturePerEntryInListOrderWithExactValues) {
    TestHost host;
    Editor e(host);
    auto& p = host.params();
    const auto changes = params::sound_param_changes(
        p, dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(52)), 52);
    const auto& table = host.plugin().params();
    e.load(52);
    for (const auto& c : changes) {
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < table.entries().size(); ++i) {
            if (table.entries()[i].param == c.param) number = table.info(i)->number;
        }
        using Kind = framework::GestureEvent::Kind;
        const auto begin = e.gui_context().next_event();
        const auto value = e.gui_context().next_event();
        const auto end = e.gui_context().next_event();
        ASSERT_TRUE(begin && value && end);
        EXPECT_EQ(begin->kind, Kind::begin);
        EXPECT_EQ(begin->number, number);
        EXPECT_EQ(value->kind, Kind::value);
        EXPECT_EQ(value->number, number);
        EXPECT_EQ(value->normalized, c.param->exact_normalized(c.plain));
        EXPECT_EQ(end->kind, Kind::end);
        EXPECT_EQ(end->number, number);
        const double held = c.param->unmodulated_plain_value_as_double();
        (void)c.param->set_normalized_value(value->normalized);  // the host's echo
        EXPECT_EQ(c.param->unmodulated_plain_value_as_double(), held) << c.param->name();
    }
    EXPECT_FALSE(e.gui_context().next_event());
}

}  // namespace
}  // namespace kavri::editor
