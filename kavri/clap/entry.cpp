// The Kavri.clap module: its one exported symbol, the CLAP entry record.
#include "framework/src/clap/clap_entry.h"

extern "C" {
__attribute__((visibility("default"))) extern const framework::clap::PluginEntry clap_entry;
const framework::clap::PluginEntry clap_entry = framework::clap::plugin_entry;
}
