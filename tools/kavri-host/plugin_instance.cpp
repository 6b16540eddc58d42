#include "tools/kavri-host/plugin_instance.h"

#include <filesystem>

namespace kavri_host {

std::unique_ptr<PluginInstance> open_plugin(const std::string& path, const std::optional<std::string>& id,
                                            std::string& error) {
    // A bundle path may end in a slash; the suffix of its last named part decides.
    std::filesystem::path p(path);
    if (!p.has_filename()) p = p.parent_path();
    if (p.extension() == ".vst3") return open_vst3_plugin(path, id, error);
    return open_clap_plugin(path, id, error);
}

}  // namespace kavri_host
