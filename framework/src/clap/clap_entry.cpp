#include "framework/src/clap/clap_entry.h"

#include "framework/src/clap/clap_plugin.h"
#include "framework/src/plugin/exception_barrier.h"
#include "framework/src/plugin/plugin.h"

#include <atomic>
#include <cstring>

namespace framework::clap {
namespace {

std::atomic<int> init_count{0};

const PluginDescriptor& descriptor() {
    static const PluginDescriptor d = [] {
        const PluginInfo& info = plugin_definition().info;
        PluginDescriptor out{};
        out.clap_version = version;
        out.id = info.clap_id;
        out.name = info.name;
        out.vendor = info.vendor;
        out.url = info.url;
        out.manual_url = info.url;
        out.support_url = "";
        out.version = info.version;
        out.description = info.clap_description;
        out.features = info.clap_features;
        return out;
    }();
    return d;
}

// Any thread.
std::uint32_t plugin_count(const PluginFactory*) { return 1; }

// Any thread.
const PluginDescriptor* plugin_descriptor(const PluginFactory*, std::uint32_t index) {
    return index == 0 ? &descriptor() : nullptr;
}

// Any thread (the host's main thread in practice). A plug-in object that cannot be built, or that
// throws while it is, gives the host no instance.
const Plugin* create_plugin(const PluginFactory*, const Host* host, const char* plugin_id) {
    return guarded("factory.create_plugin", static_cast<const Plugin*>(nullptr), [&]() -> const Plugin* {
        if (host == nullptr || plugin_id == nullptr || std::strcmp(plugin_id, descriptor().id) != 0) return nullptr;
        if (host->clap_version.major != 1) return nullptr;
        std::unique_ptr<framework::Plugin> plugin = plugin_definition().create();
        if (plugin == nullptr) return nullptr;
        auto* instance = new ClapPlugin(*host, descriptor(), std::move(plugin));
        return instance->clap_plugin();
    });
}

constexpr PluginFactory factory{plugin_count, plugin_descriptor, create_plugin};

}  // namespace

bool entry_init(const char*) {
    init_count.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void entry_deinit() {
    // Nothing of the plug-in's own lives at module level; the count only keeps init and deinit
    // balanced for hosts that call them more than once.
    if (init_count.load(std::memory_order_acquire) > 0) init_count.fetch_sub(1, std::memory_order_acq_rel);
}

const void* entry_get_factory(const char* factory_id) {
    if (factory_id == nullptr || init_count.load(std::memory_order_acquire) == 0) return nullptr;
    return std::strcmp(factory_id, plugin_factory_id) == 0 ? &factory : nullptr;
}

}  // namespace framework::clap
