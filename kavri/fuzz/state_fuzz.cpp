// libFuzzer target: arbitrary bytes as a CLAP state stream into a fresh parameter tree. A
// restore either applies or leaves every value as it was; nothing may crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/src/state/state_io.h"
#include "kavri/src/params/kavri_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto params = kavri::params::KavriParams::make_shared_default();
    static const auto map = params->param_map();
    static const std::string fresh = kavri::params::save_state_json(*params, map);

    // The first byte picks the read size so that short reads are explored too.
    const std::size_t step = size > 0 ? 1 + data[0] : 1;
    std::size_t pos = size > 0 ? 1 : 0;
    const framework::state::StreamRead read = [&](void* buf, std::uint64_t want) -> std::int64_t {
        const std::size_t n = std::min({static_cast<std::size_t>(want), step, size - pos});
        std::memcpy(buf, data + pos, n);
        pos += n;
        return static_cast<std::int64_t>(n);
    };
    const bool ok = framework::state::restore_clap_state(
        read, map, [](const framework::state::FieldMap& f) { params->deserialize_fields(f); });
    if (!ok && kavri::params::save_state_json(*params, map) != fresh) std::abort();
    if (ok && !kavri::params::restore_state_json(*params, map, fresh, true)) std::abort();
    return 0;
}
