// The CLAP entry record and factory for the module's one plug-in (see plugin_definition()).
#pragma once

#include "framework/src/clap/abi.h"

namespace framework::clap {

// Any thread the host chooses, possibly more than once; counted so the last deinit ends it.
bool entry_init(const char* plugin_path);
void entry_deinit();
const void* entry_get_factory(const char* factory_id);

// The module exports this record as `clap_entry`.
inline constexpr PluginEntry plugin_entry{version, &entry_init, &entry_deinit, &entry_get_factory};

}  // namespace framework::clap
