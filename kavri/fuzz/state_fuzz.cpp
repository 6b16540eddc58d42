// libFuzzer target: arbitrary bytes as a CLAP state stream into a fresh parameter tree. A
// restore either applies or leaves every value as it was; nothing may crash.
//
// The oracle compares every parameter's plain value, bit for bit, with the fresh tree's: the
// saved state is a function of those values alone, and reading them costs far less than
// writing the whole state again for every input.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/src/log/log.h"
#include "framework/src/state/state_io.h"
#include "kavri/src/params/kavri_state.h"

namespace {

using Fingerprint = std::vector<std::uint64_t>;

void take_fingerprint(const framework::param_map::ParamMap& map, Fingerprint& into) {
    into.clear();
    for (const auto& e : map)
        into.push_back(std::bit_cast<std::uint64_t>(e.param->unmodulated_plain_value_as_double()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto params = [] {
        // Refused states are logged; the run needs none of it.
        framework::log::set_sink(nullptr);
        return kavri::params::KavriParams::make_shared_default();
    }();
    static const auto map = params->param_map();
    static const Fingerprint fresh = [] {
        Fingerprint f;
        take_fingerprint(map, f);
        return f;
    }();
    static const std::string fresh_text = kavri::params::save_state_json(*params, map);
    static Fingerprint now;

    // The first byte picks the read size so that short reads are explored too.
    const std::size_t step = size > 0 ? 1 + data[0] : 1;
    std::size_t pos = size > 0 ? 1 : 0;
    const framework::state::StreamRead read = [&](void* buf, std::uint64_t want) -> std::int64_t {
        const std::size_t n = std::min({static_cast<std::size_t>(want), step, size - pos});
        if (n > 0) std::memcpy(buf, data + pos, n);
        pos += n;
        return static_cast<std::int64_t>(n);
    };
    const bool ok = framework::state::restore_clap_state(
        read, map, [](const framework::state::FieldView& f) { params->deserialize_fields(f); });
    take_fingerprint(map, now);
    if (now == fresh) return 0;
    if (!ok) std::abort();  // a refused state changed a value
    // An applied state (rare): restore the fresh one for the next input.
    if (!kavri::params::restore_state_json(*params, map, fresh_text, true)) std::abort();
    take_fingerprint(map, now);
    if (now != fresh) std::abort();
    return 0;
}
