// libFuzzer target: arbitrary bytes as the host's stream to IComponent::setState, made through
// the module's GetPluginFactory, in reads of fuzzed sizes from a stream that can tell its size or
// not (see FuzzStream). A refused state leaves every value as it was; an accepted one saves again
// through getState, what it saves loads back to the same values, and a note played with it stays
// finite and inside ±4.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/src/log/log.h"
#include "kavri/fuzz/vst3_fuzz_host.h"

using kavri::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kavri::fuzz::Vst3Instance instance = [] {
        // Refused states are logged; the run needs none of it.
        framework::log::set_sink(nullptr);
        return kavri::fuzz::Vst3Instance();
    }();
    static std::string fresh_state;
    static std::vector<std::uint64_t> fresh;
    static std::vector<std::uint64_t> now;
    static std::vector<std::uint64_t> again;
    static std::string saved;
    if (fresh.empty()) {
        instance.fingerprint(fresh);
        if (!instance.save(fresh_state)) fail("a fresh instance does not save");
    }

    kavri::fuzz::ChunkedBytes stream(data, size);
    const bool loaded = instance.load(stream);
    instance.fingerprint(now);
    if (!loaded) {
        if (now != fresh) fail("a refused state changed a value");
        return 0;
    }
    if (!instance.save(saved)) fail("an accepted state does not save");
    if (!instance.load(saved)) fail("the saved state does not load back");
    instance.fingerprint(again);
    if (again != now) fail("the saved state loads back to other values");
    instance.play_and_clear();
    if (!instance.load(fresh_state)) fail("the fresh state does not load");
    instance.fingerprint(now);
    if (now != fresh) fail("the fresh state loads back to other values");
    return 0;
}
