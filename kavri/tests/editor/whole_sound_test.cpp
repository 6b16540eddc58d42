// A sound reaches the parameters through the editor whole and exact: copy, paste and copy give the
// same text, a factory sound loads as its record bit for bit, the host sees one gesture per entry,
// and the audio thread plays nothing of a sound until all of it has arrived, and then no glide
// from the old one. The editor runs with the framework's own GUI context here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
#include "kavri/tests/lib/into_silence.h"
#include "kavri/tests/lib/test_host.h"
#include "velmar/tests/support/fake_editor_context.h"

namespace kavri::editor {
namespace {

namespace browse = dorvik::presets::browser_message;
namespace shell_msg = velmar::shell::shell_message;
using dorvik::params::FactoryPreset;
using lib::test::TestHost;

constexpr std::size_t preset_count = dorvik::params::factory_preset_count;

// The GUI context with an audio block rendered after each of its calls: the worst a host's audio
// thread can do to a preset load that runs on the GUI thread at the same time.
class BlockAfterEveryCall final : public framework::ParamGestures {
public:
    // With a twin, each block is also rendered there, where no sound arrives.
    BlockAfterEveryCall(framework::ParamGestures& target, TestHost& host, TestHost* twin = nullptr)
        : target_(target), host_(host), twin_(twin) {}

    void begin_set_parameter(const framework::params::Param& p) override {
        target_.begin_set_parameter(p);
        block();
    }
    void set_parameter_normalized(framework::params::Param& p, float v) override {
        target_.set_parameter_normalized(p, v);
        block();
    }
    void set_parameter_plain(framework::params::Param& p, double v) override {
        target_.set_parameter_plain(p, v);
        block();
    }
    void end_set_parameter(const framework::params::Param& p) override {
        target_.end_set_parameter(p);
        block();
    }

    std::vector<float> peaks;  // of each block, in order
    float apart_from_twin = 0.0f;  // the largest difference of a sample from the twin's

private:
    void block() {
        const lib::test::Stereo s = host_.run(32);
        peaks.push_back(std::max(lib::test::peak(s.left), lib::test::peak(s.right)));
        if (twin_ == nullptr) return;
        const lib::test::Stereo t = twin_->run(32);
        for (std::size_t i = 0; i < s.left.size(); ++i) {
            apart_from_twin = std::max({apart_from_twin, std::fabs(s.left[i] - t.left[i]), std::fabs(s.right[i] - t.right[i])});
        }
    }

    framework::ParamGestures& target_;
    TestHost& host_;
    TestHost* twin_;
};

// An editor on an activated plug-in, with the framework's GUI context between it and the
// parameters (or another context around that one).
class Editor {
public:
    explicit Editor(TestHost& host, framework::ParamGestures* gestures = nullptr)
        : gui_context_(host.plugin().params(), {}),
          editor_(host.plugin().editor_handles(),
                  framework::gui::EditorContext{gestures != nullptr ? *gestures : gui_context_, state_, clipboard_, {}},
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

// The audio thread renders a block after every call the editor makes while it loads a sound or
// pastes one: each of those blocks plays the old sound on, whole, as if nothing arrived, and once
// all of it has arrived the voices are silenced and the next note is the new sound.
TEST(WholeSound, EveryBlockRenderedWhileASoundArrivesPlaysTheOldSoundWhole) {
    TestHost host, twin;
    for (TestHost* h : {&host, &twin}) (void)h->run(8192, {lib::test::note_on(60)});
    ASSERT_GT(lib::test::peak(host.run(256).left), 1e-3f) << "the note sounds before the load";
    (void)twin.run(256);
    framework::GuiContext target(host.plugin().params(), {});
    BlockAfterEveryCall audio(target, host, &twin);
    Editor e(host, &audio);

    e.load(40);
    ASSERT_GT(audio.peaks.size(), 3 * 160u);
    EXPECT_EQ(audio.apart_from_twin, 0.0f);
    EXPECT_GT(*std::min_element(audio.peaks.begin(), audio.peaks.end()), 0.0f) << "no block drops out";
    EXPECT_GT(lib::test::active_voices(host.plugin()), 0u);
    // Past the old sound's 3 ms fade.
    (void)host.run(256);
    EXPECT_EQ(lib::test::active_voices(host.plugin()), 0u);

    // A paste, while a note of the loaded sound sounds: it plays on until the paste has arrived.
    (void)host.run(8192, {lib::test::note_on(64)});
    ASSERT_GT(lib::test::peak(host.run(256).left), 1e-3f);
    audio.peaks.clear();
    e.paste(dorvik::presets::preset_text(
        dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(12))));
    ASSERT_GT(audio.peaks.size(), 3 * 160u);
    EXPECT_GT(*std::min_element(audio.peaks.begin(), audio.peaks.end()), 0.0f);
    (void)host.run(256);
    EXPECT_EQ(lib::test::active_voices(host.plugin()), 0u);

    // Once it has arrived, the next note sounds.
    (void)host.run(8192, {lib::test::note_on(67)});
    EXPECT_GT(lib::test::peak(host.run(256).left), 1e-3f);
}

// A pick in the browser and a paste under a held chord fade into the silence: the held notes are
// not resumed, and nothing steps to zero.
TEST(WholeSound, APickAndAPasteUnderAHeldChordFadeIntoTheSilence) {
    TestHost host;
    Editor e(host);
    const std::vector<lib::test::NoteEvent> chord{lib::test::note_on(48), lib::test::note_on(55),
                                                  lib::test::note_on(60), lib::test::note_on(64)};
    const std::string pasted =
        dorvik::presets::preset_text(dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(12)));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a browser pick", [&] { e.load(40); }},
        {"a paste", [&] { e.paste(pasted); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        lib::test::Stereo heard;
        host.record(heard, 256, chord);
        for (int block = 0; block < 32; ++block) host.record(heard, 256);
        ASSERT_GT(lib::test::peak(heard.left), 1e-2f);
        const std::size_t at = heard.left.size();
        change();
        for (int block = 0; block < 8; ++block) host.record(heard, 256);
        for (const auto* channel : {&heard.left, &heard.right}) {
            const auto m = lib::test::into_silence(*channel, at, 44100.0f);
            ASSERT_TRUE(m.has_value());
            EXPECT_GT(m->at, at + 100) << "a fade of 3 ms";
            EXPECT_LE(m->last, 0.1f);
            EXPECT_LE(m->step, 0.1f);
        }
        EXPECT_EQ(lib::test::active_voices(host.plugin()), 0u);
    }
}

// The first note after a load is the new sound as a fresh instance plays it, not a glide from
// the old sound's values to the new.
TEST(WholeSound, TheFirstNoteAfterALoadIsTheNewSoundWhole) {
    constexpr lib::test::Note note[] = {{0.0, 57, 0.2}};
    for (const std::size_t preset : {23u, 40u, 88u}) {
        SCOPED_TRACE(preset);
        TestHost edited;
        Editor e(edited);
        e.load(preset);
        const auto heard = lib::test::play(edited, note, 0.3, 44100.0f);

        TestHost fresh;
        lib::test::load_factory_sound(fresh, static_cast<FactoryPreset>(preset));
        const auto expected = lib::test::play(fresh, note, 0.3, 44100.0f);
        ASSERT_GT(lib::test::peak(expected.left), 1e-3f);
        EXPECT_EQ(heard.left, expected.left);
        EXPECT_EQ(heard.right, expected.right);
    }
}

}  // namespace
}  // namespace kavri::editor
