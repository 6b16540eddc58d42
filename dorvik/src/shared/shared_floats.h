// A fixed-length array of floats that one thread (the audio thread) writes and others read
// without a lock. Held by shared_ptr so the editor can outlive or predate a block. The writer
// learns from each store whether the value moved, so that it tells readers only of news.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace dorvik::shared {

class SharedFloats {
public:
    // Main thread. Every entry starts at 0.
    [[nodiscard]] static std::shared_ptr<SharedFloats> create(std::size_t length) {
        return std::shared_ptr<SharedFloats>(new SharedFloats(length));
    }

    SharedFloats(const SharedFloats&) = delete;
    SharedFloats& operator=(const SharedFloats&) = delete;

    [[nodiscard]] std::size_t size() const noexcept { return length_; }

    // Any thread. An index past the end reads 0.
    [[nodiscard]] float load(std::size_t index) const noexcept {
        return index < length_ ? values_[index].load(std::memory_order_relaxed) : 0.0f;
    }

    // The one writing thread (in practice the audio thread); never allocates. An index past the
    // end is ignored. Whether the entry changed, bit for bit (a value equal to the one there is
    // not written again).
    bool store(std::size_t index, float value) noexcept {
        if (index >= length_) return false;
        const float before = values_[index].load(std::memory_order_relaxed);
        if (std::bit_cast<std::uint32_t>(before) == std::bit_cast<std::uint32_t>(value)) return false;
        values_[index].store(value, std::memory_order_relaxed);
        return true;
    }

    // The whole array at once, as store: entry i gets value i, every entry past the values 0.
    // Whether any entry changed.
    bool store_all(std::span<const float> values) noexcept {
        bool changed = false;
        for (std::size_t i = 0; i < length_; ++i) changed = store(i, i < values.size() ? values[i] : 0.0f) || changed;
        return changed;
    }

private:
    explicit SharedFloats(std::size_t length)
        : length_(length), values_(std::make_unique<std::atomic<float>[]>(length)) {
        for (std::size_t i = 0; i < length_; ++i) values_[i].store(0.0f, std::memory_order_relaxed);
    }

    std::size_t length_;
    std::unique_ptr<std::atomic<float>[]> values_;
};

static_assert(std::atomic<float>::is_always_lock_free);

}  // namespace dorvik::shared
