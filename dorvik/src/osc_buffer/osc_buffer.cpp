/*
 * Records samples in a power-of-two ring and chooses which 1024 of them read() copies out. push()
 * remembers a rising crossing and publishes it as the display start only once a full window
 * follows it. Without a finished crossing, the window jumps ahead when the writer comes close to
 * its start. The reader touches just the cells and display_start_; the other fields belong to the
 * writer.
 */
#include "dorvik/src/osc_buffer/osc_buffer.h"

namespace dorvik::osc_buffer {

namespace {
constexpr std::uint32_t mask = ring_length - 1;
static_assert((ring_length & (ring_length - 1)) == 0);
}  // namespace

OscBuffer::OscBuffer() noexcept {
    for (auto& s : samples_) s.store(0.0f, std::memory_order_relaxed);
}

void OscBuffer::push(float x) noexcept {
    const std::uint32_t i = write_index_;
    if (trigger_ == no_trigger && x > 0.01f && last_ <= 0.0f) trigger_ = i;
    last_ = x;
    samples_[i].store(x, std::memory_order_relaxed);
    const std::uint32_t start = display_start_.load(std::memory_order_relaxed);
    // The crossing and 1023 later samples must be in before the window is shown. The mask carries
    // the distance over the wrap: with trigger_ 2000 and i 975, (976 - 2000) & 2047 is 1024.
    if (trigger_ != no_trigger && ((i + 1 - trigger_) & mask) >= view_length) {
        display_start_.store(trigger_, std::memory_order_relaxed);
        trigger_ = no_trigger;
    } else if (start == ((i + 2) & mask)) {
        // The writer would reach the shown window within two samples: show the latest 1024.
        display_start_.store((i + 1025) & mask, std::memory_order_relaxed);
    }
    write_index_ = (i + 1) & mask;
}

void OscBuffer::push_zeros(std::uint32_t count) noexcept {
    // A zero never starts a trigger; the rest is push() step by step.
    std::uint32_t i = write_index_;
    std::uint32_t start = display_start_.load(std::memory_order_relaxed);
    for (std::uint32_t n = 0; n < count; ++n) {
        samples_[i].store(0.0f, std::memory_order_relaxed);
        if (trigger_ != no_trigger && ((i + 1 - trigger_) & mask) >= view_length) {
            start = trigger_;
            display_start_.store(start, std::memory_order_relaxed);
            trigger_ = no_trigger;
        } else if (start == ((i + 2) & mask)) {
            start = (i + 1025) & mask;
            display_start_.store(start, std::memory_order_relaxed);
        }
        i = (i + 1) & mask;
    }
    // A count of 0 must leave the last real sample, because the next push() tests its crossing
    // against it.
    if (count > 0) last_ = 0.0f;
    write_index_ = i;
}

bool OscBuffer::quiet(std::size_t count) const noexcept {
    // Clamped before narrowing, so a huge count cannot be truncated to a small one.
    const std::uint32_t n = count < ring_length ? static_cast<std::uint32_t>(count) : ring_length;
    for (std::uint32_t k = 1; k <= n; ++k)
        if (samples_[(write_index_ - k) & mask].load(std::memory_order_relaxed) != 0.0f) return false;
    return true;
}

std::array<float, view_length> OscBuffer::read() const noexcept {
    std::array<float, view_length> out{};
    // Loaded once, so the whole copy keeps one start even if the writer moves it meanwhile.
    const std::uint32_t start = display_start_.load(std::memory_order_relaxed);
    for (std::uint32_t k = 0; k < view_length; ++k) {
        out[k] = samples_[(start + k) & mask].load(std::memory_order_relaxed);
    }
    return out;
}

}  // namespace dorvik::osc_buffer
