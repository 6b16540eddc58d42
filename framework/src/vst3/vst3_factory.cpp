/*
 * Describes the plug-in to a VST3 host and builds its instances, all from one shared definition.
 * The factory offers a single class at index 0, described in three forms of growing detail, and
 * the class id reported there is the one createInstance later compares against. Each description
 * is reset before it is filled, and text too long for its field is cut by the copy helpers.
 * Creation hands the definition's plug-in object to a new wrapper and asks that wrapper for the
 * interface the host wants.
 */
#include "framework/src/vst3/vst3_factory.h"

#include "framework/src/plugin/exception_barrier.h"
#include "framework/src/util/copy_text.h"
#include "framework/src/vst3/string16.h"
#include "framework/src/vst3/vst3_plugin.h"

#include <cstring>

namespace framework::vst3 {

using namespace Steinberg;

namespace {

constexpr const char* category = "Audio Module Class";
constexpr const char* sdk_version = "VST 3.7.2";

// Array parameters are really pointers, so the size must come from the type TUID; sizeof a would
// compare only a pointer's worth of bytes.
bool same_iid(const TUID a, const TUID b) { return std::memcmp(a, b, sizeof(TUID)) == 0; }

}  // namespace

tresult PLUGIN_API Vst3Factory::queryInterface(const TUID interface_id, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    // An interface id has to be listed here for a host to reach the methods that belong to it. Any
    // other id gets a null pointer along with the refusal.
    if (same_iid(interface_id, FUnknown::iid) || same_iid(interface_id, IPluginFactory::iid) ||
        same_iid(interface_id, IPluginFactory2::iid) || same_iid(interface_id, IPluginFactory3::iid)) {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    *info = PFactoryInfo();
    const PluginInfo& plugin = definition_.info;
    util::copy_text(info->vendor, sizeof info->vendor, plugin.vendor);
    util::copy_text(info->url, sizeof info->url, plugin.url);
    util::copy_text(info->email, sizeof info->email, plugin.email);
    // Tells the host that the plug-in's strings are Unicode.
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
    // The only valid index is 0, as there is one class; a negative index is refused by the same
    // test.
    if (index != 0 || info == nullptr) return kInvalidArgument;
    *info = PClassInfo();
    // The id is copied as raw bytes, not as text: it may contain zero bytes and has no terminator,
    // so copy_text would be wrong here.
    std::memcpy(info->cid, definition_.info.vst3_class_id.data(), sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    util::copy_text(info->category, sizeof info->category, category);
    util::copy_text(info->name, sizeof info->name, definition_.info.name);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    *info = PClassInfo2();
    const PluginInfo& plugin = definition_.info;
    std::memcpy(info->cid, plugin.vst3_class_id.data(), sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    util::copy_text(info->category, sizeof info->category, category);
    util::copy_text(info->name, sizeof info->name, plugin.name);
    info->classFlags = 0;
    util::copy_text(info->subCategories, sizeof info->subCategories, plugin.vst3_subcategories);
    util::copy_text(info->vendor, sizeof info->vendor, plugin.vendor);
    util::copy_text(info->version, sizeof info->version, plugin.version);
    util::copy_text(info->sdkVersion, sizeof info->sdkVersion, sdk_version);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    *info = PClassInfoW();
    const PluginInfo& plugin = definition_.info;
    std::memcpy(info->cid, plugin.vst3_class_id.data(), sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    // The category and subcategories stay 8-bit text even in this wide form, so they use
    // copy_text, while the other strings go through copy_utf16.
    util::copy_text(info->category, sizeof info->category, category);
    // The capacity counts UTF-16 units, so the SDK's constant is passed. A sizeof would give
    // bytes, twice the room there is.
    copy_utf16(info->name, PClassInfo::kNameSize, plugin.name);
    info->classFlags = 0;
    util::copy_text(info->subCategories, sizeof info->subCategories, plugin.vst3_subcategories);
    copy_utf16(info->vendor, PClassInfo2::kVendorSize, plugin.vendor);
    copy_utf16(info->version, PClassInfo2::kVersionSize, plugin.version);
    copy_utf16(info->sdkVersion, PClassInfo2::kVersionSize, sdk_version);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::createInstance(FIDString cid, FIDString interface_id, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    // The result was set to null first, so each failure from here on that does not reach
    // queryInterface leaves the host with a null pointer.
    if (cid == nullptr || interface_id == nullptr) return kInvalidArgument;
    // Despite its string type, cid is read as the bytes of a class id, with no terminator
    // expected.
    if (std::memcmp(cid, definition_.info.vst3_class_id.data(), sizeof(TUID)) != 0) return kNoInterface;
    // A plug-in object that throws while it is built gives the host no instance.
    return guarded_with_memory("IPluginFactory::createInstance", tresult{kResultFalse}, tresult{kOutOfMemory},
                               [&]() -> tresult {
                                   auto plugin = definition_.create();
                                   // A definition may decline by returning null, which the host
                                   // sees as a plain failure.
                                   if (plugin == nullptr) return kResultFalse;
                                   auto* instance = new Vst3Plugin(std::move(plugin));
                                   TUID wanted;
                                   // The requested id also arrives as raw bytes behind a string
                                   // pointer, and is copied into a real TUID for queryInterface.
                                   std::memcpy(wanted, interface_id, sizeof(TUID));
                                   // The new wrapper starts with one reference held here. On
                                   // success queryInterface adds the host's own, so the release
                                   // below leaves one; on a refusal that release drops the last
                                   // reference and the refusal is returned.
                                   const tresult result = instance->queryInterface(wanted, obj);
                                   instance->release();  // the caller's reference is the one queryInterface gave
                                   return result;
                               });
}

// The context is accepted but not kept, as nothing in this factory uses it.
tresult PLUGIN_API Vst3Factory::setHostContext(FUnknown*) { return kResultOk; }

}  // namespace framework::vst3
