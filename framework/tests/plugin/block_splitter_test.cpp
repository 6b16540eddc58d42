// The stretches a block is cut into, and the notes each stretch is given.
#include "framework/src/plugin/block_splitter.h"
#include "framework/tests/support/test_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework {
namespace {

NoteEvent note_at(std::uint32_t time, std::uint8_t key) {
    NoteEvent e;
    e.timing = time;
    e.note = key;
    return e;
}

// Steps are fed in the order listed, which stands for the order in which events arrive during a
// block.
struct Step {
    char kind;  // 'n': a note at `time` with key `key`; 's': a split at `time`
    std::uint32_t time;
    std::uint8_t key = 0;
};

struct Stretch {
    std::uint32_t frames;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> notes;  // timing from the stretch's start, key
};

// max_notes is the queue's capacity, kept tiny in some cases so that it fills up.
struct Case {
    const char* name;
    std::uint32_t frames;
    std::size_t max_notes;
    std::vector<Step> steps;
    std::vector<Stretch> stretches;
};

TEST(BlockSplitter, CutsTheBlockAndTimesTheNotesFromEachStretch) {
    // With room for two notes, those at 1 and 2 fill the queue, so the one at 9 first runs samples
    // 0 to 8 and then starts the next stretch at timing 0. When the queued notes share the new
    // one's sample, running cannot free any room, so the new note is dropped. In the last case the
    // split at 40 is held to the block's end at 16, and the note at 90 lands in an empty stretch
    // at 90 - 16 = 74.
    const Case cases[] = {
        {"no splits", 64, 8, {{'n', 5, 60}, {'n', 40, 61}}, {{64, {{5, 60}, {40, 61}}}}},
        {"a note at the split's own sample runs after it",
         64,
         8,
         {{'n', 3, 60}, {'n', 10, 61}, {'s', 10}, {'n', 12, 62}},
         {{10, {{3, 60}}}, {54, {{0, 61}, {2, 62}}}}},
        {"splits at the start or twice at one sample add no empty stretch",
         32,
         8,
         {{'s', 0}, {'s', 8}, {'s', 8}, {'n', 20, 60}},
         {{8, {}}, {24, {{12, 60}}}}},
        {"a full queue runs the stretch so far",
         32,
         2,
         {{'n', 1, 60}, {'n', 2, 61}, {'n', 9, 62}},
         {{9, {{1, 60}, {2, 61}}}, {23, {{0, 62}}}}},
        {"a full queue on one sample drops the rest",
         32,
         2,
         {{'n', 4, 60}, {'n', 4, 61}, {'s', 4}, {'n', 4, 62}},
         {{4, {}}, {28, {{0, 60}, {0, 61}}}}},
        {"a block without samples still runs once", 0, 8, {{'n', 0, 60}}, {{0, {{0, 60}}}}},
        {"times past the block never run past it",
         16,
         1,
         {{'n', 3, 60}, {'s', 40}, {'n', 90, 61}},
         {{16, {{3, 60}}}, {0, {{74, 61}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlugin plugin;
        LatencyChannel latency;
        BlockSplitter splitter(plugin, latency, c.max_notes);
        // Filled with -1 so that a sample no stretch has written stands out from the 0.25 expected
        // below.
        std::vector<float> left(c.frames, -1.0F), right(c.frames, -1.0F);
        float* channels[] = {left.data(), right.data()};
        splitter.begin(channels, c.frames, 120.0);
        for (const Step& step : c.steps) {
            if (step.kind == 's') {
                splitter.split_at(step.time);
            } else {
                (void)splitter.add_note(note_at(step.time, step.key));
            }
        }
        // Runs whatever follows the last split; without it the final stretch and its notes would
        // never reach the plugin.
        splitter.finish();
        // Must stop the test on a mismatch, since the loop indexes both lists by the expected
        // count.
        ASSERT_EQ(plugin.blocks_.size(), c.stretches.size());
        for (std::size_t i = 0; i < c.stretches.size(); ++i) {
            EXPECT_EQ(plugin.blocks_[i].frames, c.stretches[i].frames) << "stretch " << i;
            std::vector<std::pair<std::uint32_t, std::uint8_t>> got;
            // A note without a key turns into 255, which no case uses, so it shows as a mismatch.
            for (const NoteEvent& e : plugin.blocks_[i].events) got.emplace_back(e.timing, e.note.value_or(255));
            EXPECT_EQ(got, c.stretches[i].notes) << "stretch " << i;
        }
        EXPECT_EQ(plugin.tempo_, 120.0);
        // Every sample of the block was written once, by the stretch that covers it.
        for (std::uint32_t i = 0; i < c.frames; ++i) ASSERT_EQ(left[i], 0.25F) << i;
    }
}

TEST(BlockSplitter, LeavesTrailingNullChannelsAloneAndUsesAtMostEight) {
    testing::TestPlugin plugin;
    LatencyChannel latency;
    BlockSplitter splitter(plugin, latency, 4);
    std::vector<std::vector<float>> buffers(10, std::vector<float>(16, -1.0F));
    std::vector<float*> channels;
    for (auto& b : buffers) channels.push_back(b.data());
    // Channel 8 has a buffer but lies beyond the limit of eight, and channel 9 is null; both
    // buffers must keep their -1.
    channels[9] = nullptr;
    splitter.begin(channels, 16, std::nullopt);
    splitter.split_at(6);
    splitter.finish();
    // Sample 15 belongs to the second stretch, so this also shows that the channel pointers move
    // forward after the split at 6.
    for (std::size_t c = 0; c < 10; ++c) EXPECT_EQ(buffers[c][15], c < 8 ? 0.25F : -1.0F) << c;

    float only[16];
    std::fill(std::begin(only), std::end(only), -1.0F);
    float* with_null[] = {only, nullptr};
    splitter.begin(with_null, 16, std::nullopt);
    splitter.finish();
    EXPECT_EQ(only[0], 0.25F);
    // Two stretches from the split block and one from this one: the same splitter can begin again
    // after finish().
    ASSERT_EQ(plugin.blocks_.size(), 3u);
}

}  // namespace
}  // namespace framework
