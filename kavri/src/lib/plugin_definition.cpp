// What the plug-in module's wrappers create: a KavriPlugin, under the instrument's identity.
#include "framework/src/plugin/plugin.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/lib/plugin_info.h"

namespace framework {

const PluginDefinition& plugin_definition() {
    // Main thread: the host creates an instance.
    static const PluginDefinition definition{
        kavri::lib::plugin_info,
        []() -> std::unique_ptr<Plugin> { return kavri::lib::KavriPlugin::make_default(); },
    };
    return definition;
}

}  // namespace framework
