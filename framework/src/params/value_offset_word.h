// A stepped parameter's 32-bit unmodulated value and the host's modulation offset in one atomic
// word: a writer replaces one half and keeps the other with a compare-exchange, so every reader
// derives the effective value from a pair that was really published together.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace framework::params {

class ValueOffsetWord {
public:
    struct Pair {
        std::uint32_t value;
        float offset;
    };

    explicit ValueOffsetWord(std::uint32_t value) noexcept : word_(value) {}
    // Moving is for building parameters, before any other thread sees them.
    ValueOffsetWord(ValueOffsetWord&& other) noexcept : word_(other.word_.load(std::memory_order_relaxed)) {}
    ValueOffsetWord& operator=(ValueOffsetWord&& other) noexcept {
        word_.store(other.word_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    ValueOffsetWord(const ValueOffsetWord&) = delete;
    ValueOffsetWord& operator=(const ValueOffsetWord&) = delete;

    // Any thread, lock-free.
    [[nodiscard]] Pair load() const noexcept {
        const std::uint64_t word = word_.load(std::memory_order_acquire);
        return {static_cast<std::uint32_t>(word), std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32))};
    }
    void store_value(std::uint32_t value) noexcept { replace(0xFFFF'FFFF'0000'0000u, value); }
    void store_offset(float offset) noexcept {
        replace(0x0000'0000'FFFF'FFFFu, std::uint64_t{std::bit_cast<std::uint32_t>(offset)} << 32);
    }

private:
    void replace(std::uint64_t kept_mask, std::uint64_t bits) noexcept {
        std::uint64_t old_word = word_.load(std::memory_order_relaxed);
        while (!word_.compare_exchange_weak(old_word, (old_word & kept_mask) | bits, std::memory_order_acq_rel,
                                            std::memory_order_relaxed)) {
        }
    }

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    std::atomic<std::uint64_t> word_;
};

}  // namespace framework::params
