// Loading a .vst3 bundle through its public entry points, as any Linux host does: the module in
// Contents/x86_64-linux, ModuleEntry, GetPluginFactory, and ModuleExit before unloading.
#pragma once

#include "framework/src/vst3/sdk.h"

#include <memory>
#include <string>

namespace kavri_host {

class Vst3Module {
public:
    // `path` is the bundle folder (or the shared object itself). On failure returns null and says
    // why in `error`.
    [[nodiscard]] static std::unique_ptr<Vst3Module> open(const std::string& path, std::string& error);
    // Releases the factory, calls ModuleExit and unloads; every object from the module must be
    // released before.
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    [[nodiscard]] Steinberg::IPluginFactory* factory() const { return factory_; }
    // The factory's newer interface, or null.
    [[nodiscard]] Steinberg::IPluginFactory2* factory2() const { return factory2_; }

private:
    Vst3Module() = default;
    void* handle_ = nullptr;
    bool entered_ = false;
    Steinberg::IPluginFactory* factory_ = nullptr;
    Steinberg::IPluginFactory2* factory2_ = nullptr;
};

}  // namespace kavri_host
