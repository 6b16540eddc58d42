// A block that starts while a whole sound is on its way (a host's state load, the editor's load or
// paste) plays on whole, as the last whole reading would, and the notes it starts take every start
// value from that one reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "framework/src/log/log.h"
#include "kavri/src/dsp/velocity_gain.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

const std::vector<NoteEvent> chord{note_on(48, 0.8f), note_on(55, 0.8f), note_on(60, 0.8f), note_on(64, 0.8f)};

// Another sound, saved: louder, another vowel, a brighter first formant.
std::string other_sound() {
    TestHost h;
    auto& p = h.params();
    p.gain.set_value(0.9f);
    p.vx.set_value(0.9f);
    p.formants[0].db.set_value(6.0f);
    return h.plugin().save_state();
}

float largest_step(const std::vector<float>& x) {
    float step = 0.0f;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

std::size_t longest_zero_run(const std::vector<float>& x) {
    std::size_t run = 0, longest = 0;
    for (const float v : x) {
        run = v == 0.0f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The host's load begins, a block meets it, the load ends: the block is the one the same chord
// gives without any load, sample for sample, and the next one takes the new sound.
TEST(SoundArrival, ABlockThatMeetsAHostsLoadPlaysOnAsTheLastWholeReadingWould) {
    const std::string loaded = other_sound();
    for (const std::uint32_t frames : {64u, 256u, 1024u}) {
        SCOPED_TRACE(frames);
        TestHost plain, loading;
        plain.steady_sound();
        loading.steady_sound();
        Stereo reference, heard;
        plain.record(reference, frames, chord);
        loading.record(heard, frames, chord);
        for (int block = 0; block < 8; ++block) {
            plain.record(reference, frames);
            loading.record(heard, frames);
        }
        const float chords_own_step = largest_step(reference.left);

        // Half of the new sound has arrived when the block starts; the restore, inside the same
        // hand-over, brings the rest.
        auto& p = loading.params();
        std::optional<params::SoundArrival::Arrival> arrival(std::in_place, p.sound_arrival);
        p.gain.set_value(0.9f);
        p.vx.set_value(0.9f);
        const std::size_t held_from = heard.left.size();
        plain.record(reference, frames);
        loading.record(heard, frames);
        ASSERT_TRUE(loading.plugin().restore_state(loaded));
        EXPECT_TRUE(p.sound_arrival.on_its_way());
        arrival.reset();
        EXPECT_FALSE(p.sound_arrival.on_its_way());

        for (std::size_t i = held_from; i < heard.left.size(); ++i) {
            ASSERT_EQ(heard.left[i], reference.left[i]) << "sample " << i - held_from;
            ASSERT_EQ(heard.right[i], reference.right[i]) << "sample " << i - held_from;
        }
        const Stereo after = loading.run(frames);
        const Stereo unloaded = plain.run(frames);
        float apart = 0.0f;
        for (std::size_t i = 0; i < frames; ++i) apart = std::max(apart, std::fabs(after.left[i] - unloaded.left[i]));
        EXPECT_GT(apart, 0.1f * peak(unloaded.left)) << "the next whole block takes the new sound";
        EXPECT_EQ(longest_zero_run(heard.left), 0u);
        heard.left.insert(heard.left.end(), after.left.begin(), after.left.end());
        EXPECT_LE(largest_step(heard.left), 1.5f * chords_own_step);
    }
}

// The editor's whole sound still silences the voices, once all of it has arrived; the blocks it
// meets on its way play on.
TEST(SoundArrival, TheEditorsSoundPlaysOnUntilItHasArrivedAndThenSilencesTheVoices) {
    TestHost host;
    (void)host.run(256, chord);
    auto& p = host.params();
    std::optional<params::SoundArrival::Arrival> arrival(std::in_place, p.sound_arrival);
    p.gain.set_value(0.2f);
    p.sound_changed.store(true);
    EXPECT_GT(peak(host.run(256).left), 1e-3f);
    EXPECT_TRUE(std::any_of(host.plugin().voices().begin(), host.plugin().voices().end(),
                            [](const dsp::Voice& v) { return v.active; }));
    arrival.reset();
    (void)host.run(256);
    EXPECT_TRUE(std::none_of(host.plugin().voices().begin(), host.plugin().voices().end(),
                             [](const dsp::Voice& v) { return v.active; }));
}

const dsp::Voice& newest_voice(const KavriPlugin& plugin) {
    const auto& voices = plugin.voices();
    return *std::max_element(voices.begin(), voices.end(),
                             [](const dsp::Voice& a, const dsp::Voice& b) { return a.serial < b.serial; });
}

// A note that starts while a sound is on its way takes its velocity response from the last whole
// reading; the next whole block's note takes the new values.
TEST(SoundArrival, ANoteStartedWhileASoundIsOnItsWayTakesTheLastWholeValues) {
    TestHost host;
    auto& p = host.params();
    p.vel.sens.set_value(0.2f);
    p.vel.curve.set_value(0.0f);
    (void)host.run(64);
    const float velocity = 0.3f;
    const float before = dsp::velocity_gain(0.2f, 0.0f, velocity);
    const float after = dsp::velocity_gain(1.0f, 1.0f, velocity);
    ASSERT_NE(before, after);

    std::optional<params::SoundArrival::Arrival> arrival(std::in_place, p.sound_arrival);
    p.vel.sens.set_value(1.0f);
    p.vel.curve.set_value(1.0f);
    (void)host.run(64, {note_on(60, velocity)});
    EXPECT_EQ(newest_voice(host.plugin()).velocity_gain, before);
    arrival.reset();
    (void)host.run(64, {note_on(64, velocity)});
    EXPECT_EQ(newest_voice(host.plugin()).velocity_gain, after);
}

// A log that fails as it takes a record, as formatting one can when memory runs out.
class FailingLog final : public framework::log::Sink {
public:
    void write(const framework::log::Record&) override { throw std::bad_alloc(); }
};

class FailingLogInstalled {
public:
    FailingLogInstalled() : sink_(framework::log::sink()), level_(framework::log::max_level()) {
        framework::log::set_sink(std::make_shared<FailingLog>());
        framework::log::set_max_level(framework::log::Level::Trace);
    }
    ~FailingLogInstalled() {
        framework::log::set_sink(sink_);
        framework::log::set_max_level(level_);
    }
    FailingLogInstalled(const FailingLogInstalled&) = delete;
    FailingLogInstalled& operator=(const FailingLogInstalled&) = delete;

private:
    std::shared_ptr<framework::log::Sink> sink_;
    framework::log::Level level_;
};

// A host's load that throws between its first value and its last (the fields' trace fails) leaves
// no sound on its way: the next block reads the parameters again, the flag of a sound change
// included, and so do the loads and pastes after it.
TEST(SoundArrival, ALoadThatThrowsHalfWayLeavesNoSoundOnItsWay) {
    TestHost host;
    auto& p = host.params();
    (void)host.run(256, chord);
    std::string with_field = other_sound();
    with_field.replace(with_field.rfind(R"("fields":{})"), 11, R"("fields":{"from_a_later_build":"1"})");
    {
        const FailingLogInstalled failing;
        EXPECT_THROW((void)host.plugin().restore_state(with_field), std::bad_alloc);
    }
    EXPECT_FALSE(p.sound_arrival.on_its_way());
    p.sound_changed.store(true);
    // Past the old sound's fade, after which the new one silences the voices.
    (void)host.run(256);
    EXPECT_FALSE(p.sound_changed.load()) << "the block read the parameters";
    EXPECT_TRUE(std::none_of(host.plugin().voices().begin(), host.plugin().voices().end(),
                             [](const dsp::Voice& v) { return v.active; }));
    EXPECT_TRUE(host.plugin().restore_state(with_field));
    EXPECT_FALSE(p.sound_arrival.on_its_way());
}

}  // namespace
}  // namespace kavri::lib::test
