// A walk through changes of an effect's settings, for tests of what the effect keeps from them.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects::testing {

// One setting to a value, or, without a field, the rate argument to it.
struct SettingChange {
    float FxSettings::*field;
    float value;
};

// The bits of a float or a double, so that kept values compare exactly, NaN and -0 included.
template <class T>
[[nodiscard]] auto bits(T x) {
    return std::bit_cast<std::conditional_t<sizeof x == 8, std::uint64_t, std::uint32_t>>(x);
}

// Applies each change to `s` or `rate` in turn and calls check() after it.
template <class Check>
void walk_setting_changes(std::initializer_list<SettingChange> changes, FxSettings& s, float& rate, Check check) {
    for (const SettingChange& c : changes) {
        if (c.field != nullptr) {
            s.*c.field = c.value;
        } else {
            rate = c.value;
        }
        check();
    }
}

}  // namespace dorvik::effects::testing
