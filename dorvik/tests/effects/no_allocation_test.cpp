// Replaces the global allocation functions for the whole dorvik_tests program so a test can
// count the allocations made inside a guarded window; outside the window they only forward
// to malloc/free. No other file of this program may replace them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/fx_snapshot.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/fx_params.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}

// Counts every allocation made while it lives.
class AllocationWindow {
public:
    AllocationWindow() {
        allocations.store(0);
        counting.store(true);
    }
    ~AllocationWindow() { counting.store(false); }
    AllocationWindow(const AllocationWindow&) = delete;
    AllocationWindow& operator=(const AllocationWindow&) = delete;
    [[nodiscard]] long count() const { return allocations.load(); }
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocate_aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocate_aligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace dorvik::effects {
namespace {

TEST(NoAllocation, TheCounterSeesAnAllocation) {
    AllocationWindow window;
    int* volatile p = new int(3);  // volatile: the pair must not be elided
    delete p;
    EXPECT_EQ(window.count(), 1);
}

TEST(NoAllocation, ProcessingTheChainNeverAllocates) {
    FxChain chain(48000.0f);  // built outside the window: the chain allocates only here
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.dist_mix = 1.0f;
    s.chorus_mix = 1.0f;
    s.chorus_voices = 4;
    s.chorus_drift = 1.0f;
    s.chorus_tone = 3000.0f;
    s.flanger_mix = 1.0f;
    s.flanger_damp = 4000.0f;
    s.delay_mix = 1.0f;
    s.reverb_mix = 1.0f;
    s.eq_mix = 1.0f;
    s.rotary_mix = 1.0f;
    FxSwitches on;
    on.fill(true);
    const FxOrder order = fx_order_from_slots(std::array<std::int32_t, 8>{8, 7, 6, 5, 4, 3, 2, 1});

    AllocationWindow window;
    float sink = 0.0f;
    for (int block = 0; block < 40; ++block) {
        FxSwitches switches = on;
        switches[static_cast<std::size_t>(block % 8)] = block % 3 != 0;
        fx_order_apply(chain, switches, order);
        if (block == 20) chain.reset();
        for (int i = 0; i < 256; ++i) {
            const int n = block * 256 + i;
            s.fxfilter_cutoff = 200.0f + 5000.0f * (0.5f + 0.5f * std::sin(0.001f * static_cast<float>(n)));
            s.chorus_voices = static_cast<std::uint8_t>(1 + (n / 700) % 4);
            s.chorus_shape = static_cast<std::uint8_t>((n / 900) % 2);
            s.flanger_damp = 1000.0f + static_cast<float>(n % 5000);
            const float x = std::sin(0.02f * static_cast<float>(n));
            const auto [l, r] = chain.process(x, -x, s);
            sink += l + r;
            if (n % 1000 == 999) effect_reset_by_type(chain, static_cast<EffectKind>(n / 1000 % 8));
        }
        sink += static_cast<float>(chain.latency());
    }
    EXPECT_EQ(window.count(), 0);
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(NoAllocation, TheBlockAndSampleHandOverNeverAllocates) {
    params::FxParams fx = params::FxParams::from_settings(default_fx_settings);
    fx.chorus.sync.set_index(static_cast<std::int32_t>(params::SyncDivision::Quarter));
    fx.delay.sync.set_index(static_cast<std::int32_t>(params::SyncDivision::Eighth));
    fx.chorus.on.set_value(true);
    fx.chorus.mix.set_value(0.5f);
    fx.rotary.on.set_value(true);
    fx.rotary.mix.set_value(0.5f);
    FxChain chain(44100.0f);

    AllocationWindow window;
    float sink = 0.0f;
    for (int block = 0; block < 20; ++block) {
        fx.filter.cutoff.set_value(500.0f + 100.0f * static_cast<float>(block));
        fx.reverb.pre.set_value(0.01f * static_cast<float>(block));
        fx.apply_to_chain(chain);
        for (int i = 0; i < 128; ++i) {
            const auto [l, r] = chain.process(0.1f, -0.1f, fx_params_snapshot(fx, 128.0f));
            sink += l + r;
        }
    }
    EXPECT_EQ(window.count(), 0);
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
}  // namespace dorvik::effects
