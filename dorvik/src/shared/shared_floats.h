// A fixed-length array of floats that one thread (the audio thread) writes and others read
// without a lock. Held by shared_ptr so the editor can outlive or predate a block.
#pragma once

#include <atomic>
#include <cstddef>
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

    // Any thread (in practice the audio thread); never allocates. An index past the end is
    // ignored.
    void store(std::size_t index, float value) noexcept {
        if (index < length_) values_[index].store(value, std::memory_order_relaxed);
    }

    // The whole array at once, as store: entry i gets value i, every entry past the values 0.
    void store_all(std::span<const float> values) noexcept {
        for (std::size_t i = 0; i < length_; ++i) store(i, i < values.size() ? values[i] : 0.0f);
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
