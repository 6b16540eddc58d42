// What the audio thread publishes for the editor: nothing while no editor watches, and while one
// does, a new sequence number and the redraw flag only for blocks whose display data moved.
#include "kavri/src/lib/display_publisher.h"

#include <gtest/gtest.h>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::ModDestination;
using dorvik::params::ModSource;

// Runs a block and tells whether it was news to an editor: the redraw flag, taken as the window
// takes it.
bool news_after(TestHost& host, std::uint32_t frames, const std::vector<NoteEvent>& events = {}) {
    (void)host.run(frames, events);
    return host.plugin().redraw_flag().exchange(false);
}

TEST(DisplayFeed, NothingIsWorkedOutOrPublishedWhileNoEditorWatches) {
    TestHost host;
    (void)host.plugin().redraw_flag().exchange(false);  // the one the plug-in starts with
    host.route(8, ModSource::Velocity, ModDestination::VowelX, 0.5f);
    EXPECT_FALSE(news_after(host, 256, {note_on(69)}));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(news_after(host, 256));
    const auto& handles = host.plugin().editor_handles();
    EXPECT_EQ(handles.display_feed->sequence(), 0u);
    EXPECT_EQ(handles.voice_display->load(1), 0.0f);
    EXPECT_EQ(handles.live_sources->load(4), 0.0f) << "the velocity was never published";

    // The first block an editor watches publishes everything.
    const auto watch = host.watch_displays();
    EXPECT_TRUE(news_after(host, 256));
    EXPECT_EQ(handles.display_feed->sequence(), 1u);
    EXPECT_EQ(handles.voice_display->load(1), 1.0f);
    EXPECT_NEAR(handles.voice_display->load(0), 440.0f, 5.0f);
    EXPECT_FLOAT_EQ(handles.live_sources->load(4), 0.8f);
    EXPECT_FLOAT_EQ(handles.live_destinations->load(static_cast<std::size_t>(ModDestination::VowelX)), 0.4f);
}

// A silent host publishes nothing new once its displays have settled, however long it runs, and
// so does one with an effect on that gets no sound (the scope's window moves over zeros); a note
// is news every block until its sound has died away again.
TEST(DisplayFeed, OnlyBlocksWhoseDisplayDataMovedAreNews) {
    for (const bool effect_on : {false, true}) {
        SCOPED_TRACE(effect_on ? "an effect on" : "every effect off");
        TestHost host;
        host.steady_sound();
        host.set_now(host.params().fx.filter.on, effect_on ? 1.0 : 0.0);
        const auto watch = host.watch_displays();
        for (int i = 0; i < 40; ++i) (void)news_after(host, 256);
        const std::uint64_t settled = host.plugin().editor_handles().display_feed->sequence();
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(news_after(host, 256)) << "silent block " << i;
        EXPECT_EQ(host.plugin().editor_handles().display_feed->sequence(), settled);

        EXPECT_TRUE(news_after(host, 256, {note_on(60)}));
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(news_after(host, 256)) << "sounding block " << i;
        (void)host.run(256, {note_off(60)});
        int quiet = 0;
        for (int i = 0; i < 800 && quiet < 40; ++i) quiet = news_after(host, 256) ? 0 : quiet + 1;
        EXPECT_EQ(quiet, 40) << "the release and the scope settle";
    }
}

TEST(DisplayFeed, AHeldNoteThatChangesIsNewsEvenWithNothingElseMoving) {
    TestHost host;
    const auto watch = host.watch_displays();
    for (int i = 0; i < 40; ++i) (void)news_after(host, 256);
    host.plugin().note_queue().set_held(64);
    EXPECT_TRUE(news_after(host, 16));
    EXPECT_FALSE(news_after(host, 16));
    host.plugin().note_queue().clear_held(64);
    EXPECT_TRUE(news_after(host, 16));
}

}  // namespace
}  // namespace kavri::lib::test
