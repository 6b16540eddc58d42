// Loading a .clap module through its public entry point, as any host does.
#pragma once

#include "framework/src/clap/abi.h"

#include <memory>
#include <string>

namespace kavri_host {

class ClapModule {
public:
    // Opens the shared object, finds `clap_entry`, checks its version and calls init.
    // On failure returns null and says why in `error`.
    [[nodiscard]] static std::unique_ptr<ClapModule> open(const std::string& path, std::string& error);
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    [[nodiscard]] const framework::clap::PluginFactory* factory() const { return factory_; }

private:
    ClapModule() = default;
    void* handle_ = nullptr;
    const framework::clap::PluginEntry* entry_ = nullptr;
    const framework::clap::PluginFactory* factory_ = nullptr;
};

}  // namespace kavri_host
