// libFuzzer target: arbitrary bytes as the host's state stream, loaded through the plug-in's CLAP
// entry (clap_entry, its factory, the state extension) in reads of fuzzed sizes (see
// ChunkedBytes). A refused state leaves every value as it was; an accepted one saves again, what
// it saves loads back to the same values, and a note played with it stays finite and inside ±4.
#include <cstdint>

#include "kavri/fuzz/clap_fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kavri::fuzz::ClapInstance instance;
    return kavri::fuzz::check_state_load(instance, data, size);
}
