// libFuzzer target: arbitrary bytes as the host's stream to IComponent::setState, made through
// the module's GetPluginFactory, in reads of fuzzed sizes from a stream that can tell its size or
// not (see FuzzStream). A refused state leaves every value as it was; an accepted one saves again
// through getState, what it saves loads back to the same values, and a note played with it stays
// finite and inside ±4.
#include <cstdint>

#include "framework/src/log/log.h"
#include "kavri/fuzz/vst3_fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kavri::fuzz::Vst3Instance instance = [] {
        // Refused states are logged; the run needs none of it.
        framework::log::set_sink(nullptr);
        return kavri::fuzz::Vst3Instance();
    }();
    return kavri::fuzz::check_state_load(instance, data, size);
}
