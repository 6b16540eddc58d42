// The courier's thread, driven with a short interval: it tells only while it carries the notices
// and no host call is counted in.
#include "framework/src/vst3/notice_courier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace framework::vst3 {
namespace {

using namespace std::chrono_literals;

// Waits for the courier to go through `rounds` more intervals, delivering or not.
void await_rounds(const NoticeCourier& courier, std::uint64_t rounds) {
    const std::uint64_t until = courier.rounds() + rounds;
    while (courier.rounds() < until) std::this_thread::yield();
}

TEST(NoticeCourier, DeliversOnlyWhileItCarriesAndNoHostCallRuns) {
    std::atomic<int> delivered{0};
    NoticeCourier courier([&] { delivered.fetch_add(1); }, 1ms);
    courier.start();
    // Two rounds: the second began after the state was set.
    await_rounds(courier, 2);
    EXPECT_EQ(delivered.load(), 0) << "delivered while a run loop carries the notices";

    courier.carry(true);
    {
        const auto call = courier.host_call();
        const auto nested = courier.host_call();
        await_rounds(courier, 2);
        EXPECT_EQ(delivered.load(), 0) << "delivered while a host call runs";
    }
    while (delivered.load() == 0) std::this_thread::yield();

    courier.carry(false);
    await_rounds(courier, 1);  // a delivery that had already begun ends in it
    const int before = delivered.load();
    await_rounds(courier, 2);
    EXPECT_EQ(delivered.load(), before);
    courier.stop();
    courier.stop();
}

TEST(NoticeCourier, StartsAgainAfterStopping) {
    std::atomic<int> delivered{0};
    NoticeCourier courier([&] { delivered.fetch_add(1); }, 1ms);
    courier.carry(true);
    courier.start();
    courier.start();
    while (delivered.load() == 0) std::this_thread::yield();
    courier.stop();
    const int before = delivered.load();
    courier.start();
    while (delivered.load() == before) std::this_thread::yield();
}

}  // namespace
}  // namespace framework::vst3
