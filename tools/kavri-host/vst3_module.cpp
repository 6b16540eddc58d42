/*
 * Turns a bundle path into a loaded shared object and its plug-in factory. Opening fills the
 * object step by step, and an early return leaves the half-filled object to the destructor. The
 * handle, the entered flag and the two factory pointers record which steps were reached, so only
 * those are undone.
 */
#include "tools/kavri-host/vst3_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace kavri_host {

namespace {

using GetFactory = Steinberg::IPluginFactory* (*)();
using ModuleEntry = bool (*)(void*);
using ModuleExit = bool (*)();

// The folder /x/Foo.vst3 gives /x/Foo.vst3/Contents/x86_64-linux/Foo.so; a path that is no folder,
// even a missing one, comes back unchanged for dlopen to judge.
std::string module_path(const std::string& path) {
    const std::filesystem::path bundle(path);
    if (!std::filesystem::is_directory(bundle)) return path;
    return (bundle / "Contents" / "x86_64-linux" / bundle.stem()).string() + ".so";
}

}  // namespace

std::unique_ptr<Vst3Module> Vst3Module::open(const std::string& path, std::string& error) {
    std::unique_ptr<Vst3Module> module(new Vst3Module());
    const std::string so = module_path(path);
    module->handle_ = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ == nullptr) {
        const char* why = dlerror();
        error = "cannot load " + so + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(module->handle_, "ModuleEntry"));
    auto get_factory = reinterpret_cast<GetFactory>(dlsym(module->handle_, "GetPluginFactory"));
    if (entry == nullptr || get_factory == nullptr || dlsym(module->handle_, "ModuleExit") == nullptr) {
        error = so + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return nullptr;
    }
    if (!entry(module->handle_)) {
        error = so + ": ModuleEntry failed";
        return nullptr;
    }
    // Set only once ModuleEntry has succeeded, so a module that refused entry is unloaded without
    // a call to ModuleExit.
    module->entered_ = true;
    module->factory_ = get_factory();
    if (module->factory_ == nullptr) {
        error = so + ": GetPluginFactory returned nothing";
        return nullptr;
    }
    // A successful query adds a reference of its own, hence the separate release in the
    // destructor; a factory without this interface still opens.
    void* f2 = nullptr;
    if (module->factory_->queryInterface(Steinberg::IPluginFactory2::iid, &f2) == Steinberg::kResultOk) {
        module->factory2_ = static_cast<Steinberg::IPluginFactory2*>(f2);
    }
    return module;
}

Vst3Module::~Vst3Module() {
    // The factory's code lives in the module: release before unloading.
    if (factory2_ != nullptr) factory2_->release();
    if (factory_ != nullptr) factory_->release();
    if (entered_) {
        if (auto exit = reinterpret_cast<ModuleExit>(dlsym(handle_, "ModuleExit"))) exit();
    }
    if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace kavri_host
