/*
 * Loads a CLAP shared object in stages (library, entry point, version, init, factory) and undoes
 * them in the destructor. Each stage is stored in the module being built, so an early return tears
 * down just what was reached.
 */
#include "tools/kavri-host/clap_module.h"

#include <dlfcn.h>

#include <cstring>

namespace kavri_host {

std::unique_ptr<ClapModule> ClapModule::open(const std::string& path, std::string& error) {
    std::unique_ptr<ClapModule> module(new ClapModule());
    module->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ == nullptr) {
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    module->entry_ = static_cast<const framework::clap::PluginEntry*>(dlsym(module->handle_, "clap_entry"));
    if (module->entry_ == nullptr) {
        error = path + " exports no clap_entry";
        return nullptr;
    }
    if (module->entry_->clap_version.major != 1) {
        error = path + " speaks CLAP " + std::to_string(module->entry_->clap_version.major) + ", not 1";
        // A null entry_ makes the destructor skip deinit, as init has not run; the library is
        // still closed.
        module->entry_ = nullptr;
        return nullptr;
    }
    if (!module->entry_->init(path.c_str())) {
        error = path + ": clap_entry.init failed";
        module->entry_ = nullptr;
        return nullptr;
    }
    module->factory_ = static_cast<const framework::clap::PluginFactory*>(
        module->entry_->get_factory(framework::clap::plugin_factory_id));
    // init has succeeded by now, so entry_ stays set and deinit follows.
    if (module->factory_ == nullptr) {
        error = path + " has no plug-in factory";
        return nullptr;
    }
    return module;
}

ClapModule::~ClapModule() {
    // deinit is code inside the library, so it must run before dlclose.
    if (entry_ != nullptr) {
        entry_->deinit();
    }
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

}  // namespace kavri_host
