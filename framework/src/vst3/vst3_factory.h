// The VST3 plug-in factory of one plug-in class: the identity the host sees and the creation of
// instances around the plug-in definition.
#pragma once

#include "framework/src/plugin/plugin.h"
#include "framework/src/vst3/sdk.h"

namespace framework::vst3 {

// The interfaces have no virtual destructors: lifetime goes through release(), never delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Lives as long as the module; reference counting does not free it.
class Vst3Factory final : public Steinberg::IPluginFactory3 {
public:
    explicit Vst3Factory(const PluginDefinition& definition) : definition_(definition) {}
    Vst3Factory(const Vst3Factory&) = delete;
    Vst3Factory& operator=(const Vst3Factory&) = delete;
    virtual ~Vst3Factory() = default;

    // Any thread.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Main thread.
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override { return 1; }
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString interface_id,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

private:
    const PluginDefinition& definition_;
};

#pragma GCC diagnostic pop

}  // namespace framework::vst3
