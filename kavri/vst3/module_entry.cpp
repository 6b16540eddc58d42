// The entry points of Kavri.vst3: the only symbols the module exports.
#include "framework/src/plugin/plugin.h"
#include "framework/src/vst3/vst3_factory.h"

extern "C" {

// Main thread: the host asks for the factory, possibly more than once.
SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
    static framework::vst3::Vst3Factory factory(framework::plugin_definition());
    return &factory;
}

// Main thread, after loading. Nothing of the plug-in's own lives at module level.
SMTG_EXPORT_SYMBOL bool ModuleEntry(void*) { return true; }

// Main thread, before unloading.
SMTG_EXPORT_SYMBOL bool ModuleExit() { return true; }
}
