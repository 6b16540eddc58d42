// The output event list a CLAP test host hands the plug-in: every event it pushes, kept whole.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/src/clap/abi.h"

namespace framework::testing {

struct Collected {
    std::vector<std::vector<std::uint8_t>> events;
    clap::OutputEvents list{this, [](const clap::OutputEvents* l, const clap::EventHeader* e) {
                                const auto* p = reinterpret_cast<const std::uint8_t*>(e);
                                static_cast<Collected*>(l->ctx)->events.emplace_back(p, p + e->size);
                                return true;
                            }};

    // The events' types, in order.
    [[nodiscard]] std::vector<std::uint16_t> types() const {
        std::vector<std::uint16_t> out;
        for (const auto& e : events) out.push_back(reinterpret_cast<const clap::EventHeader*>(e.data())->type);
        return out;
    }
};

}  // namespace framework::testing
