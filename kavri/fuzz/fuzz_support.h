// What the fuzz targets share: the read sizes a fuzzed stream hands out, the check of the plug-in's
// output promise, and the one way a target reports a broken promise.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace kavri::fuzz {

// A broken promise: libFuzzer keeps the input and stops.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz oracle: %s\n", what);
    std::abort();
}

// Every sample finite and inside ±4.
inline void check_output(std::span<const float> samples) {
    for (const float x : samples) {
        if (!std::isfinite(x) || std::fabs(x) > 4.0f) fail("an output sample is not finite or beyond ±4");
    }
}

// A stream's bytes after a header that picks how many bytes each read hands out. The header's
// low two bits give a count n of size bytes that follow it (0: every read gets what it asks); the
// reads then take sizes[0], sizes[1], ... in turn, a size byte of 0 meaning what the read asks.
// The header's other bits are the target's to use.
class ChunkedBytes {
public:
    ChunkedBytes(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        header_ = data[0];
        const std::size_t n = std::min<std::size_t>(header_ & 3U, size - 1);
        std::copy_n(data + 1, n, sizes_.begin());
        size_count_ = n;
        data_ = data + 1 + n;
        size_ = size - 1 - n;
    }

    [[nodiscard]] std::uint8_t header() const noexcept { return header_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] std::size_t position() const noexcept { return pos_; }
    void rewind(std::size_t pos) noexcept { pos_ = std::min(pos, size_); }

    // Up to `want` bytes into `buffer`, no more than the next size allows; 0 at the end.
    std::size_t read(void* buffer, std::uint64_t want) noexcept {
        std::uint64_t n = std::min<std::uint64_t>(want, size_ - pos_);
        if (size_count_ > 0) {
            const std::uint8_t limit = sizes_[next_++ % size_count_];
            if (limit != 0) n = std::min<std::uint64_t>(n, limit);
        }
        if (n > 0) std::memcpy(buffer, data_ + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return static_cast<std::size_t>(n);
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t header_ = 0;
    std::array<std::uint8_t, 3> sizes_{};
    std::size_t size_count_ = 0;
    std::size_t next_ = 0;
};

// The fuzzer's bytes taken one field at a time; past the end every field reads as zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool done() const noexcept { return pos_ >= size_; }

    template <typename T>
    T take() noexcept {
        T value{};
        std::uint8_t bytes[sizeof(T)] = {};
        const std::size_t n = std::min(sizeof(T), size_ - std::min(pos_, size_));
        if (n > 0) std::memcpy(bytes, data_ + pos_, n);
        pos_ += sizeof(T);
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One input of a state-load target, whatever the standard: a refused state leaves every value as
// it was; an accepted one saves again, what it saves loads back to the same values, a note played
// with it stays finite and inside ±4, and the fresh state then puts every value back. `Instance`
// offers fingerprint, save, load (of the fuzzer's bytes and of a saved state) and play_and_clear.
template <class Instance>
int check_state_load(Instance& instance, const std::uint8_t* data, std::size_t size) {
    static std::string fresh_state;
    static std::vector<std::uint64_t> fresh;
    static std::vector<std::uint64_t> now;
    static std::vector<std::uint64_t> again;
    static std::string saved;
    if (fresh.empty()) {
        instance.fingerprint(fresh);
        if (!instance.save(fresh_state)) fail("a fresh instance does not save");
    }

    ChunkedBytes stream(data, size);
    const bool loaded = instance.load(stream);
    instance.fingerprint(now);
    if (!loaded) {
        if (now != fresh) fail("a refused state changed a value");
        return 0;
    }
    if (!instance.save(saved)) fail("an accepted state does not save");
    if (!instance.load(saved)) fail("the saved state does not load back");
    instance.fingerprint(again);
    if (again != now) fail("the saved state loads back to other values");
    instance.play_and_clear();
    if (!instance.load(fresh_state)) fail("the fresh state does not load");
    instance.fingerprint(now);
    if (now != fresh) fail("the fresh state loads back to other values");
    return 0;
}

}  // namespace kavri::fuzz
