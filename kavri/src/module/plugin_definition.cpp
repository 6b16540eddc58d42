// What the plug-in module's wrappers create: a KavriPlugin with its editor, under the
// instrument's identity. The one place where the audio side and the editor meet.
#include "framework/src/plugin/plugin.h"
#include "kavri/src/editor/create_editor.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/lib/plugin_info.h"

namespace framework {

const PluginDefinition& plugin_definition() {
    // Main thread: the host creates an instance.
    static const PluginDefinition definition{
        kavri::lib::plugin_info,
        []() -> std::unique_ptr<Plugin> {
            return std::make_unique<kavri::lib::KavriPlugin>(kavri::editor::create_editor);
        },
    };
    return definition;
}

}  // namespace framework
