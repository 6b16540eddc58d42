/*
 * Turns reverb settings into an integer key, simulates the key into left and right peak bins, and
 * follows those through a cache to bars and a draggable pre-delay display. Rounding in the key
 * decides whether the cache has anything new to simulate. The simulation is held to the effects
 * chain's own reverb, bin by bin, on the same click. Cache times are arguments and the display
 * gets a manual clock, so the tests step through the lag between a value and its picture.
 */
#include "velmar/src/widgets/reverb_echo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/reverb.h"
#include "framework/src/params/float_range.h"
#include "framework/tests/support/allocation_counter.h"
#include "velmar/tests/support/manual_clock.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using testing::Script;
using toolkit::core::MouseInteraction;
using toolkit::core::Rectangle;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Size, damp and width become steps of 1/200, and the pre-delay in seconds becomes whole
// milliseconds: 0.502 × 200 = 100.4 stays at step 100, 0.51 gives 102, and 0.1234 s gives 123.
// Levels stop at 0 and 200, negative and NaN inputs become 0, and a pre-delay too large for 32
// bits saturates.
TEST(ReverbEchoKey, QuantisesToStepsAndSaturates) {
    const struct {
        float size, damp, width, predelay;
        ReverbEchoKey key;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, 0.0f, {100, 100, 100, 0, 2}},
        {0.5f, 0.5f, 0.502f, 0.0f, {100, 100, 100, 0, 2}},  // the same step
        {0.5f, 0.5f, 0.51f, 0.0f, {100, 100, 102, 0, 2}},
        {1.7f, -0.3f, nan, 0.1234f, {200, 0, 0, 123, 2}},
        {0.5f, 0.5f, 0.5f, -1.0f, {100, 100, 100, 0, 2}},
        {0.5f, 0.5f, 0.5f, nan, {100, 100, 100, 0, 2}},
        {0.5f, 0.5f, 0.5f, 1e30f, {100, 100, 100, UINT32_MAX, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverb_echo_key(c.size, c.damp, c.width, c.predelay, 2), c.key)
            << c.size << " " << c.damp << " " << c.width << " " << c.predelay;
}

TEST(ReverbEchoCache, SimulatesOnceAKeyAndAtMostEveryHundredMillisecondsWhileItMoves) {
    using namespace std::chrono_literals;
    ReverbEchoCache cache;
    auto t = ReverbEchoCache::Clock::time_point(1h);
    const ReverbEchoKey a = reverb_echo_key(0.5f, 0.5f, 0.5f, 0, 0);
    (void)cache.bins_for(a, t);
    (void)cache.bins_for(a, t + 1s);
    (void)cache.bins_for(reverb_echo_key(0.5f, 0.5f, 0.502f, 0, 0), t + 2s);
    // The third key rounds to the same steps as the first, so three calls cost one simulation.
    EXPECT_EQ(cache.simulations(), 1u);
    const ReverbEchoKey b = reverb_echo_key(0.5f, 0.5f, 0.51f, 0, 0);
    // Three seconds have passed since the last simulation, so b is simulated at once. From here t
    // is the time of that second simulation.
    t += 3s;
    (void)cache.bins_for(b, t);
    EXPECT_EQ(cache.simulations(), 2u) << "the first change after a rest";

    // A key that moves every frame: the old picture stays until the interval has passed.
    const ReverbEchoKey c = reverb_echo_key(0.52f, 0.5f, 0.51f, 0, 0);
    // Neither is due, for different reasons: b is the key already simulated, while c is new but
    // has waited only 15 ms of the 100.
    EXPECT_FALSE(cache.due(b, t + 15ms));
    EXPECT_FALSE(cache.due(c, t + 15ms));
    const EchoBins& stale = cache.bins_for(c, t + 15ms);
    EXPECT_EQ(cache.simulations(), 2u);
    EXPECT_EQ(stale[50].left, cache.bins_for(b, t + 30ms)[50].left);
    EXPECT_TRUE(cache.due(c, t + 100ms));
    (void)cache.bins_for(c, t + 100ms);
    EXPECT_EQ(cache.simulations(), 3u);
    // Age alone makes nothing due: c is now the simulated key and stays current.
    EXPECT_FALSE(cache.due(c, t + 1s)) << "at rest nothing is out of date";
}

TEST(ReverbEchoSimulation, PreDelayHoldsTheEchoesBackAndWidthZeroIsMono) {
    // 250 ms: the first 60 bins (6000 samples) hear nothing, the tail follows.
    const EchoBins late = simulate_reverb_echo(reverb_echo_key(0.6f, 0.4f, 1.0f, 0.25f, 1));
    // Bins hold absolute peaks, so a zero sum means that both channels are silent. 6000 samples in
    // 250 ms is a rate of 24 kHz, so a bin of 100 samples lasts about 4.2 ms.
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(late[i].left + late[i].right, 0.0f) << "bin " << i;
    float after = 0;
    for (std::size_t i = 60; i < 80; ++i) after = std::max(after, late[i].left);
    EXPECT_GT(after, 1e-3f);

    const EchoBins early = simulate_reverb_echo(reverb_echo_key(0.6f, 0.4f, 1.0f, 0.0f, 1));
    float first = 0;
    for (std::size_t i = 0; i < 20; ++i) first = std::max(first, early[i].left);
    EXPECT_GT(first, 1e-3f);
    EXPECT_LT(early[479].left, 0.1f * first) << "the tail decays";

    for (const std::uint8_t type : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        const EchoBins mono = simulate_reverb_echo(reverb_echo_key(0.6f, 0.4f, 0.0f, 0.0f, type));
        for (const EchoPeak& bin : mono) ASSERT_EQ(bin.left, bin.right) << "type " << int{type};
    }
}

// The pattern as the effects chain makes it: the chain's reverb, wet only, on the same click.
EchoBins chain_echo(const ReverbEchoKey& key) {
    dorvik::effects::ReverbFx reverb(echo_rate);
    // The settings come from the rounded key, not from the original floats, so that both sides
    // start from equal inputs: 13 ms returns as 0.013 s and step 100 as 0.5.
    reverb.set_predelay(static_cast<float>(key.predelay_ms) / 1000.0f);
    dorvik::effects::FxSettings settings;
    settings.reverb_size = static_cast<float>(key.size_step) / 200.0f;
    settings.reverb_damp = static_cast<float>(key.damp_step) / 200.0f;
    settings.reverb_width = static_cast<float>(key.width_step) / 200.0f;
    // Any dry signal would put the click itself into bin 0 and cover the echoes there.
    settings.reverb_mix = 1.0f;
    settings.reverb_type = static_cast<std::uint8_t>(key.type);
    EchoBins bins{};
    for (std::size_t n = 0; n < echo_bin_count * echo_bin_samples; ++n) {
        const float click = n == 0 ? 1.0f : 0.0f;
        const auto [left, right] = reverb.process(click, click, settings);
        // Integer division picks the bin: samples 0 to 99 go to bin 0, sample 6000 to bin 60.
        // Keeping the largest absolute value stops a short echo from being averaged away.
        EchoPeak& bin = bins[n / echo_bin_samples];
        bin.left = std::max(bin.left, std::fabs(left));
        bin.right = std::max(bin.right, std::fabs(right));
    }
    return bins;
}

// There is no tolerance here, so the simulation has to do the chain's float operations in the
// chain's order. Regrouping a sum can change its last bit and fail the test.
TEST(ReverbEchoSimulation, StepsItsOwnNetworksExactlyAsTheChainRunsItsReverb) {
    const ReverbEchoKey keys[] = {
        reverb_echo_key(0.5f, 0.5f, 0.8f, 0.02f, 0),  reverb_echo_key(0.0f, 1.0f, 0.0f, 0.0f, 0),
        reverb_echo_key(0.7f, 0.3f, 1.0f, 0.08f, 1),  reverb_echo_key(1.0f, 0.0f, 0.5f, 0.25f, 1),
        reverb_echo_key(0.9f, 0.6f, 0.3f, 0.25f, 2),  reverb_echo_key(0.2f, 0.8f, 1.0f, 0.0f, 2),
        reverb_echo_key(0.6f, 0.4f, 0.7f, 0.013f, 7),  // an unknown type runs the Room
    };
    for (const ReverbEchoKey& key : keys) {
        const EchoBins ours = simulate_reverb_echo(key);
        const EchoBins chain = chain_echo(key);
        for (std::size_t i = 0; i < echo_bin_count; ++i) {
            ASSERT_EQ(ours[i].left, chain[i].left) << "type " << key.type << " size " << key.size_step << " bin " << i;
            ASSERT_EQ(ours[i].right, chain[i].right)
                << "type " << key.type << " size " << key.size_step << " bin " << i;
        }
    }
}

TEST(ReverbEchoLevels, SilentPatternDrawsNoBarsAndTheLoudestBinReachesFullHeight) {
    toolkit::render::Renderer r;
    r.reset({400, 200});
    const Rectangle inner{8, 8, 480, 100};
    EchoBins bins{};
    draw_echo_levels(r, inner, bins, Palette::accent, second_curve_color);
    EXPECT_TRUE(r.scene().base.empty());

    // The loudest bin of either channel is the reference, so 0.5 counts as 0 dB and the two right
    // values are measured down from it on a 54 dB scale.
    bins[100].left = 0.5f;
    bins[200].right = 0.5f * 0.001f;  // 60 dB down: below the scale
    bins[300].right = 0.5f * 0.1f;    // 20 dB down
    draw_echo_levels(r, inner, bins, Palette::accent, second_curve_color);
    testing::Scene scene;
    testing::collect(r.scene().base, {}, scene);
    ASSERT_EQ(scene.quads.size(), 2u);
    // Each channel has half of the 100 px less 6 px, so 44 px. Left bars rise from the centre line
    // at 8 + 50 = 58 and right bars hang from it. Height is linear in decibels: 20 dB down leaves
    // 34/54 of 44, about 27.7 px.
    const float reach = 100.0f / 2 - 6;
    EXPECT_EQ(scene.quads[0].bounds, (Rectangle{8 + 100, 58 - reach, 1, reach}));
    EXPECT_NEAR(scene.quads[1].bounds.height, (1 - 20.0f / 54) * reach, 1e-4);
    EXPECT_FLOAT_EQ(scene.quads[1].bounds.y, 58);
    EXPECT_FLOAT_EQ(scene.quads[1].color.a, 0.85f);
}

TEST(ReverbEchoLevels, ACachedPictureIsDrawnWithoutAllocating) {
    using namespace std::chrono_literals;
    ReverbEchoCache cache;
    const auto t = ReverbEchoCache::Clock::time_point(1h);
    const ReverbEchoKey key = reverb_echo_key(0.6f, 0.5f, 0.8f, 0.02f, 1);
    const Rectangle inner{8, 8, 464, 124};
    toolkit::render::Renderer r;
    r.reset({480, 140});
    draw_echo_levels(r, inner, cache.bins_for(key, t), Palette::accent, second_curve_color);
    const std::size_t quads = r.scene().base.size();
    r.reset({480, 140});  // keeps what the first frame needed

    std::size_t allocations = 0;
    {
        framework::testing::CountingWindow window;
        draw_echo_levels(r, inner, cache.bins_for(key, t + 1s), Palette::accent, second_curve_color);
        // Read while the counting window is open; the checks come after its scope, so what they
        // allocate is not counted.
        allocations = framework::testing::counted_allocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(cache.simulations(), 1u);
    EXPECT_EQ(r.scene().base.size(), quads);
    EXPECT_GT(quads, 400u) << "a busy pattern, two bars in most columns";
}

// A display of 216 × 116: its plot spans 200 × 100 px from (8, 8), 100 px per second.
struct EchoScript {
    // Members are initialised in declaration order, and the builder given to script reads pre,
    // clock and with_param, so script has to stay last. The builder also captures this, so the
    // struct must not be copied or moved.
    FloatParam pre{"Pre-delay", 0.0f, FloatRange::linear(0, 0.25f)};
    testing::ManualClock clock;
    bool with_param = true;
    Script script{[this] {
                      ReverbEcho echo({0.5f, 0.5f, 1.0f, pre.unmodulated_value(), 0});
                      echo.clock(clock);
                      if (with_param) echo.predelay_param(pre);
                      return El(std::move(echo));
                  },
                  {216, 116}};
    [[nodiscard]] Point handle() const { return {8 + 100 * pre.unmodulated_value(), 58}; }
};

TEST(ReverbEcho, QuarterSecondPreDelaySitsAtAnEighthOfTheWidth) {
    EchoScript s;
    (void)s.pre.set_normalized_value(1.0f);
    s.script.rebuild();
    // The plot spans 2 s, so 0.25 s is an eighth of its 200 px: x = 8 + 25 = 33.
    const float eighth = 8 + (s.script.runtime().size().width - 16) / 8;
    s.script.move_to({eighth, 58});
    EXPECT_EQ(s.script.interaction(), MouseInteraction::Grab);
    const auto scene = testing::draw_scene(s.script);
    const auto marker = scene.quads_of(Palette::text_secondary.with_alpha(0.5f));
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_FLOAT_EQ(marker[0].bounds.x, eighth - 0.5f);
}

TEST(ReverbEcho, DragBeyondTheRangePublishesTheMaximumOnce) {
    EchoScript s;
    s.script.move_to(s.handle()).press();
    EXPECT_EQ(s.script.take_described(), std::vector<std::string>{"begin Pre-delay"});
    // 250 px would be 2.5 s, but the value stops at 0.25 s, which is 1 when normalised. Moving
    // further gives the same value and publishes nothing.
    s.script.move_by({250, 0});
    EXPECT_EQ(s.script.take_described(), std::vector<std::string>{"set Pre-delay 1"});
    s.script.drag_by({100, 20});
    EXPECT_TRUE(s.script.take().empty()) << "nothing more while beyond the range";
    EXPECT_EQ(s.script.interaction(), MouseInteraction::Grabbing);
    s.script.release();
    EXPECT_EQ(s.script.take_described(), std::vector<std::string>{"end Pre-delay"});
    EXPECT_FLOAT_EQ(s.pre.unmodulated_value(), 0.25f);
    EXPECT_TRUE(s.script.gui.balanced());
}

TEST(ReverbEcho, DoubleClickResetsWithoutDragging) {
    EchoScript s;
    (void)s.pre.set_normalized_value(0.4f);
    s.script.rebuild();
    s.script.move_to(s.handle()).click();
    (void)s.script.take();
    s.script.press();
    // The second press does the reset as one complete gesture, which leaves nothing for the
    // release to end.
    EXPECT_EQ(s.script.take_described(),
              (std::vector<std::string>{"begin Pre-delay", "set Pre-delay 0", "end Pre-delay"}));
    s.script.drag_by({40, 0});
    s.script.release();
    EXPECT_TRUE(s.script.take().empty()) << "no drag began";
    EXPECT_EQ(s.pre.unmodulated_value(), 0.0f);
}

TEST(ReverbEcho, WithoutTheParameterThereIsNoHandleAndTheMouseIsIgnored) {
    EchoScript s;
    s.with_param = false;
    s.script.rebuild();
    s.script.move_to(s.handle());
    EXPECT_EQ(s.script.interaction(), MouseInteraction::None);
    s.script.click().press();
    EXPECT_TRUE(s.script.take().empty());
    const auto scene = testing::draw_scene(s.script);
    EXPECT_TRUE(scene.quads_of(Palette::accent).empty()) << "no handle dot";
    EXPECT_EQ(scene.quads_of(Palette::text_secondary.with_alpha(0.5f)).size(), 1u) << "the marker stays";
}

TEST(ReverbEcho, WhileThePreDelayMovesThePictureLagsAndAsksForTheRedrawThatCatchesUp) {
    EchoScript s;
    // Gives the x of the first quad in the bar colour. Without bars the huge number fails the
    // check for an early echo.
    auto first_bar = [&] {
        const auto bars = testing::draw_scene(s.script).quads_of(Palette::accent.with_alpha(0.85f));
        return bars.empty() ? 1e9f : bars.front().bounds.x;
    };
    const float early = first_bar();
    EXPECT_LT(early, 8 + 10) << "the first reflections";
    s.script.move_to(s.handle()).press();
    s.script.move_by({15, 0}).release();  // 150 ms
    EXPECT_EQ(first_bar(), early) << "simulated a moment ago: the old picture";
    // Leaving the handle before the damage is cleared keeps a change of hover from passing for the
    // redraw tested here.
    s.script.move_to({2, 2});  // off the handle
    (void)s.script.runtime().take_damage();
    s.script.move_to({3, 2});
    EXPECT_TRUE(s.script.runtime().take_damage().empty());
    // Until now the clock stood still, so the 100 ms interval could not end. After it, the next
    // mouse event finds the picture out of date and asks for a redraw.
    s.clock.advance(0.1);
    s.script.move_to({2, 2});
    EXPECT_FALSE(s.script.runtime().take_damage().empty());
    // 150 ms are 3600 samples or 36 bins, and 36 of 480 bins over 200 px make 15 px.
    EXPECT_EQ(first_bar(), early + 15) << "the echoes follow the pre-delay";
}

}  // namespace
}  // namespace velmar::widgets
