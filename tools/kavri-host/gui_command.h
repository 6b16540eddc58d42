// kavri-host gui: the plug-in's editor in a top-level window of the host's own, pumped only
// through the timers and descriptors the plug-in registered (CLAP) or its run loop (VST3), with
// audio processed meanwhile on a thread of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tools/kavri-host/plugin_instance.h"

namespace kavri_host {

struct GuiOptions {
    std::optional<std::pair<int, int>> size;  // proposed to the editor once it is open
    std::optional<std::string> screenshot;    // a picture after `after_ms`, then the end
    int after_ms = 500;
};

// Runs until the window is closed, "quit" comes on standard input, or the picture is taken;
// the exit status (problems are reported by the caller).
int run_gui(PluginInstance& instance, const GuiOptions& options);

}  // namespace kavri_host
