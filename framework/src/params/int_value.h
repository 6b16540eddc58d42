// The atomic state an integer and an enumeration parameter share: the unmodulated value and the
// host's modulation offset, published together, and the effective value derived from them, each
// readable from any thread.
#pragma once

#include <cstdint>

#include "framework/src/params/int_range.h"
#include "framework/src/params/value_offset_word.h"

namespace framework::params {

class IntValue {
public:
    IntValue(IntRange range, std::int32_t default_value) noexcept;
    IntValue(IntValue&& other) noexcept;
    IntValue& operator=(IntValue&& other) noexcept;
    IntValue(const IntValue&) = delete;
    IntValue& operator=(const IntValue&) = delete;

    [[nodiscard]] const IntRange& range() const noexcept { return range_; }
    [[nodiscard]] std::int32_t default_value() const noexcept { return default_; }
    [[nodiscard]] std::int32_t value() const noexcept { return effective(word_.load()); }
    [[nodiscard]] std::int32_t unmodulated_value() const noexcept {
        return static_cast<std::int32_t>(word_.load().value);
    }
    [[nodiscard]] float normalized() const noexcept { return range_.normalize(value()); }
    [[nodiscard]] float unmodulated_normalized() const noexcept { return range_.normalize(unmodulated_value()); }
    [[nodiscard]] float offset() const noexcept { return word_.load().offset; }

    void set(std::int64_t value) noexcept;
    // Returns the normalised value of the unmodulated value it published.
    double set_normalized(double normalized) noexcept;
    void set_offset(float offset) noexcept;

private:
    [[nodiscard]] std::int32_t effective(ValueOffsetWord::Pair pair) const noexcept;

    IntRange range_;
    std::int32_t default_;
    ValueOffsetWord word_;
};

}  // namespace framework::params
