// Through kavri-host, in both formats: a host's load of another factory sound's state and a host's
// new Preset value under a held chord fade into the silence instead of stepping to zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavri/integration/host_runner.h"
#include "kavri/tests/lib/into_silence.h"

namespace kavri::integration {
namespace {

TEST(KavriHostSoundChange, AHostsLoadAndPresetValueFadeIntoTheSilenceInBothFormats) {
    constexpr float rate = 48000.0f;
    TempDir dir;
    std::vector<float> clap_left;
    for (const char* plugin : {KAVRI_CLAP_PATH, KAVRI_BUNDLE}) {
        SCOPED_TRACE(plugin);
        const std::string a = dir.file("a.state");
        const std::string b = dir.file("b.state");
        for (const auto& [file, preset] : {std::pair{a, "12"}, std::pair{b, "40"}}) {
            const HostRun run = run_host({"state", "save", plugin, file, "--preset", preset});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        for (const char* block : {"64", "1024"}) {
            SCOPED_TRACE(block);
            const std::string out = dir.file("changes.wav");
            // Sound A's chord; sound B loaded at 0.5 s (at the first block from there); B's chord
            // at 0.7 s; the Preset value of sound A at 1.0 s (where the block is split).
            std::vector<std::string> args{
                "render",    plugin, "--out",   out, "--rate", "48000",    "--block",    block,
                "--seconds", "1.5",  "--state", a,   "--load", b + "@0.5", "--automate", "preset@1.0=Throat Drone"};
            for (const char* key : {"48", "55", "60", "64"}) {
                args.insert(args.end(), {"--note", std::string("0:") + key + ":100:1.4", "--note",
                                         std::string("0.7:") + key + ":100:0.7"});
            }
            const HostRun run = run_host(args);
            ASSERT_EQ(run.status, 0) << run.err << run.out;
            const StereoWav wav = read_wav(out);
            const std::size_t block_frames = std::stoul(block);
            const std::size_t load_at =
                (static_cast<std::size_t>(0.5 * rate) + block_frames - 1) / block_frames * block_frames;
            const std::size_t fade = 144;  // 3 ms
            for (const std::size_t at : {load_at, static_cast<std::size_t>(1.0 * rate)}) {
                SCOPED_TRACE(at);
                for (const auto* channel : {&wav.left, &wav.right}) {
                    const auto m = lib::test::into_silence(*channel, at, rate);
                    ASSERT_TRUE(m.has_value());
                    EXPECT_EQ(m->at, at + fade - 1) << "the new sound comes in at the end of 3 ms";
                    EXPECT_LE(m->last, 0.1f);
                    EXPECT_LE(m->step, 0.1f);
                }
            }
            if (std::string(block) == "64") {
                if (clap_left.empty()) {
                    clap_left = wav.left;
                } else {
                    EXPECT_EQ(wav.left, clap_left) << "both formats play the same";
                }
            }
        }
    }
}

}  // namespace
}  // namespace kavri::integration
