// libFuzzer target: arbitrary bytes as the text a user pastes into the editor. The reader either
// refuses with a reason or gives a record; an accepted record, applied as the editor applies a
// paste, reads back the same from its own text, copies to a text that pastes back as the same
// sound, plays a note finite and inside ±4, and leaves the state savable.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_text_reader.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "framework/src/plugin/gui_context.h"
#include "kavri/fuzz/fuzz_support.h"
#include "kavri/src/editor/current_sound.h"
#include "kavri/src/editor/sound_changes.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/params/sound_param_changes.h"

namespace {

using kavri::fuzz::fail;

struct Editor {
    Editor() : plugin(kavri::lib::KavriPlugin::make_default()), gestures(plugin->params(), [] {}) {
        if (!framework::activate_at(*plugin, 48000.0f)) fail("activation refused");
        plugin->reset();
        left.resize(256);
        right.resize(256);
    }

    // As the editor pastes: one list, applied whole through the GUI context.
    void paste(const dorvik::presets::PresetRecord& record) {
        kavri::params::KavriParams& p = plugin->kavri_params();
        kavri::editor::apply_sound(gestures, p,
                                   kavri::params::sound_param_changes(p, record, kavri::params::no_preset_index));
        while (gestures.next_event()) {
        }
    }

    // One block with a note from its first sample. The next paste silences it.
    void play() {
        std::fill(left.begin(), left.end(), std::numeric_limits<float>::quiet_NaN());
        std::fill(right.begin(), right.end(), std::numeric_limits<float>::quiet_NaN());
        framework::NoteEvent note;
        note.kind = framework::NoteEventKind::note_on;
        note.note = 60;
        note.velocity = 0.8f;
        float* channels[2] = {left.data(), right.data()};
        const framework::AudioOutput out{std::span<float* const>(channels, 2), 256};
        const framework::ProcessContext context{std::span<const framework::NoteEvent>(&note, 1), std::nullopt,
                                                &latency};
        plugin->process(out, context);
        kavri::fuzz::check_output(left);
        kavri::fuzz::check_output(right);
    }

    std::unique_ptr<kavri::lib::KavriPlugin> plugin;
    framework::GuiContext gestures;
    framework::LatencyChannel latency;
    std::vector<float> left;
    std::vector<float> right;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Editor editor;
    static const dorvik::presets::PresetRecord init = dorvik::presets::init_preset_record();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = dorvik::presets::parse_preset_text(text);
    if (!record.has_value()) {
        if (record.error().empty()) fail("a refused text gives no reason");
        return 0;
    }
    const auto reread = dorvik::presets::parse_preset_text(dorvik::presets::preset_text(record.value()));
    if (!reread.has_value()) fail("the writer's text of an accepted record is refused");
    if (!(reread.value() == record.value())) fail("an accepted record reads back otherwise from its own text");

    editor.paste(record.value());
    kavri::params::KavriParams& params = editor.plugin->kavri_params();
    const auto copied = dorvik::presets::parse_preset_text(
        dorvik::presets::preset_text(kavri::editor::current_sound_record(params)));
    if (!copied.has_value()) fail("the copy of a pasted sound is refused");
    if (kavri::editor::any_param_changed(
            kavri::params::sound_param_changes(params, copied.value(), kavri::params::no_preset_index)))
        fail("the copy of a pasted sound pastes back as another sound");
    editor.play();
    const std::string state = editor.plugin->save_state();
    if (!editor.plugin->restore_state(state)) fail("the state of a pasted sound does not load back");
    if (editor.plugin->save_state() != state) fail("the state of a pasted sound loads back otherwise");
    editor.paste(init);
    return 0;
}
