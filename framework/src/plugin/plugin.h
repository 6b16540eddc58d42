// The one interface through which both host standards drive a plug-in object, and the identity
// the host sees. The wrappers own the threading: the calls below never overlap.
#pragma once

#include "framework/src/param_map/host_params.h"
#include "framework/src/plugin/process_context.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

class GuiContext;
namespace gui {
class EditorFactory;
}

struct PluginInfo {
    const char* name;
    const char* vendor;
    const char* version;
    const char* url;
    const char* email;
    const char* clap_id;
    const char* clap_description;
    const char* const* clap_features;  // ends with nullptr
    std::array<char, 16> vst3_class_id;
    const char* vst3_subcategories;
};

class Plugin {
public:
    virtual ~Plugin() = default;

    // Main thread; the table lives as long as the plug-in and never changes shape.
    [[nodiscard]] virtual const param_map::HostParams& params() const = 0;
    // Main thread: the host activated the instance at this rate.
    virtual bool initialize(float sample_rate) = 0;
    // Audio thread: the host started processing or asked for a reset.
    virtual void reset() = 0;
    // Audio thread, once per block.
    virtual void process(const AudioOutput& output, const ProcessContext& context) = 0;

    // Main thread: the saved state's JSON text, and restoring one (false leaves every value as it
    // was). The restore takes the text over, so that it may read it in place.
    [[nodiscard]] virtual std::string save_state() = 0;
    [[nodiscard]] virtual bool restore_state(std::string json) = 0;

    // Main thread, once, right after construction: the factory of the editor windows, or none
    // for a plug-in without an editor.
    [[nodiscard]] virtual std::shared_ptr<gui::EditorFactory> editor() { return nullptr; }

    // Main thread: where a MIDI controller (`kind` midi_cc with its number `cc`), channel pressure
    // or pitch bend stands before any event of it arrives, as the value such an event carries.
    // Hosts that hold controllers as parameter values are told this, and may echo it back.
    [[nodiscard]] virtual float midi_controller_start(NoteEventKind kind, std::uint8_t /*cc*/) const {
        return kind == NoteEventKind::midi_pitch_bend ? 0.5F : 0.0F;
    }
};

// Main thread, as a wrapper activates: initialises the plug-in at the rate and moves every
// parameter's smoother to it, settled on its value.
[[nodiscard]] inline bool activate_at(Plugin& plugin, float sample_rate) {
    if (!plugin.initialize(sample_rate)) return false;
    for (const param_map::ParamMapEntry& entry : plugin.params().entries()) {
        entry.param->set_sample_rate(sample_rate);
        entry.param->snap_smoother();
    }
    return true;
}

struct PluginDefinition {
    const PluginInfo& info;
    std::unique_ptr<Plugin> (*create)();
};

// Provided by the plug-in module: what its wrappers create.
const PluginDefinition& plugin_definition();

}  // namespace framework
