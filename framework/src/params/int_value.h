// The atomic state an integer and an enumeration parameter share: the unmodulated value, the
// host's modulation offset and the effective value, each readable from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/src/params/int_range.h"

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
    [[nodiscard]] std::int32_t value() const noexcept { return value_.load(std::memory_order_relaxed); }
    [[nodiscard]] std::int32_t unmodulated_value() const noexcept {
        return unmodulated_.load(std::memory_order_relaxed);
    }
    [[nodiscard]] float normalized() const noexcept { return range_.normalize(value()); }
    [[nodiscard]] float unmodulated_normalized() const noexcept { return range_.normalize(unmodulated_value()); }
    [[nodiscard]] float offset() const noexcept { return offset_.load(std::memory_order_relaxed); }

    void set(std::int64_t value) noexcept;
    void set_normalized(float normalized) noexcept;
    void set_offset(float offset) noexcept;

private:
    void publish_effective() noexcept;

    IntRange range_;
    std::int32_t default_;
    std::atomic<std::int32_t> unmodulated_;
    std::atomic<float> offset_{0.0f};
    std::atomic<std::int32_t> value_;
};

}  // namespace framework::params
