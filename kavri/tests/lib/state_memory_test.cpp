// A large state restored as a host restores it, through each standard's wrapper: read from the
// stream, parsed and applied, the persisted fields traced at every level that sees them. Its
// peak is the text once and little more, wherever the state's one long string stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/src/clap/clap_entry.h"
#include "framework/src/vst3/vst3_factory.h"
#include "framework/tests/support/allocation_counter.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "tools/kavri-host/vst3_host_objects.h"

namespace kavri::lib {
namespace {

namespace clap = framework::clap;

// A reference the plug-in takes on a host object and never gives back, or gives back once too
// often, fails the test it happens in.
const bool reference_faults_fail = [] {
    kavri_host::vst3::reference_faults() = [](const std::string& fault) { ADD_FAILURE() << fault; };
    return true;
}();
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr std::size_t mib = std::size_t{1} << 20;

// A fresh instance's state of `size` bytes, one long string of `letter`s standing where `place`
// puts it: %s marks the spot in the fresh text, which the string fills up to the size.
std::string large_state(std::size_t size, const std::string& place) {
    const std::string fresh = KavriPlugin().save_state();
    const std::string::size_type cut = fresh.rfind("\"fields\":{}");
    std::string shape = fresh;
    if (place.starts_with("fields:")) {
        shape.replace(cut, 11, "\"fields\":{" + place.substr(7) + "}");
    } else if (place.starts_with("top:")) {
        shape.insert(1, place.substr(4) + ",");
    } else {
        const auto at = shape.find("\"model\":{\"string\":\"fof\"}");
        shape.replace(at, 24, "\"model\":{\"string\":\"%s\"}");
    }
    const auto mark = shape.find("%s");
    const std::string filler(size - (shape.size() - 2), 'q');
    return shape.replace(mark, 2, filler);
}

struct NoHost {
    clap::Host host{};
    NoHost() {
        host.clap_version = clap::version;
        host.name = "memory";
        host.get_extension = [](const clap::Host*, const char*) -> const void* { return nullptr; };
        host.request_restart = [](const clap::Host*) {};
        host.request_process = [](const clap::Host*) {};
        host.request_callback = [](const clap::Host*) {};
    }
};

// The bytes a CLAP host hands back, framed with their count.
struct ClapSource {
    std::string bytes;
    std::size_t at = 0;
    clap::IStream stream{this, [](const clap::IStream* s, void* data, std::uint64_t size) -> std::int64_t {
                             auto& src = *static_cast<ClapSource*>(s->ctx);
                             const auto n = std::min<std::uint64_t>(size, src.bytes.size() - src.at);
                             if (n > 0) std::memcpy(data, src.bytes.data() + src.at, n);
                             src.at += n;
                             return static_cast<std::int64_t>(n);
                         }};
};

std::size_t clap_restore_peak(const std::string& json, bool& restored) {
    ClapSource source;
    source.bytes.resize(8);
    for (std::size_t i = 0; i < 8; ++i) source.bytes[i] = static_cast<char>((json.size() >> (8 * i)) & 0xFF);
    source.bytes += json;
    NoHost host;
    const auto* factory =
        static_cast<const clap::PluginFactory*>(clap::plugin_entry.get_factory(clap::plugin_factory_id));
    const clap::Plugin* plugin = factory->create_plugin(factory, &host.host, "com.vantorell.kavri");
    EXPECT_TRUE(plugin->init(plugin));
    const auto* state = static_cast<const clap::PluginState*>(plugin->get_extension(plugin, clap::ext_state));
    std::size_t peak = 0;
    {
        framework::testing::CountingWindow window;
        restored = state->load(plugin, &source.stream);
        peak = framework::testing::counted_peak_bytes();
    }
    plugin->destroy(plugin);
    return peak;
}

std::size_t vst3_restore_peak(const std::string& json, bool& restored) {
    kavri_host::vst3::MemoryStream stream;
    stream.bytes.assign(json.begin(), json.end());
    framework::vst3::Vst3Factory factory(framework::plugin_definition());
    void* obj = nullptr;
    EXPECT_EQ(factory.createInstance(framework::plugin_definition().info.vst3_class_id.data(), IComponent::iid, &obj),
              kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    std::size_t peak = 0;
    {
        framework::testing::CountingWindow window;
        restored = component->setState(&stream) == kResultOk;
        peak = framework::testing::counted_peak_bytes();
    }
    component->terminate();
    component->release();
    return peak;
}

// The long string as a persisted field that nested groups see (copied into each of them before),
// as a member nothing reads, as an enumeration's id that no choice has, and with escapes in it.
TEST(StateMemory, ALargeStateRestoresAtLessThanTwiceItsSize) {
    ASSERT_TRUE(clap::plugin_entry.init("/memory"));
    struct Case {
        std::size_t size;
        std::string place;
    };
    const Case cases[] = {
        {24 * mib, R"(fields:"fx_delay_time_2":"%s")"},
        {24 * mib, R"(top:"junk":["%s"])"},
        {24 * mib, "model"},
        {24 * mib, R"(fields:"mod_src_3":"\n\u00e9%s\t")"},
        {100 * mib, R"(fields:"fx_delay_time_2":"%s")"},
        {255 * mib, R"(fields:"fx_delay_time_2":"%s")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size / mib << " MiB, " << c.place);
        const std::string json = large_state(c.size, c.place);
        ASSERT_EQ(json.size(), c.size);
        bool restored = false;
        const std::size_t clap_peak = clap_restore_peak(json, restored);
        EXPECT_TRUE(restored);
        EXPECT_LT(clap_peak, 2 * c.size) << "CLAP: " << static_cast<double>(clap_peak) / static_cast<double>(c.size)
                                         << " times";
        const std::size_t vst3_peak = vst3_restore_peak(json, restored);
        EXPECT_TRUE(restored);
        EXPECT_LT(vst3_peak, 2 * c.size) << "VST3: " << static_cast<double>(vst3_peak) / static_cast<double>(c.size)
                                         << " times";
    }
    clap::plugin_entry.deinit();
}

}  // namespace
}  // namespace kavri::lib
