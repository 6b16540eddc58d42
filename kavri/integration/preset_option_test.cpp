// kavri-host's --preset applies a factory sound as the editor does: rendered through Kavri.clap
// it sounds exactly as the same sound loaded in process, and its saved state is the record's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kavri/integration/host_runner.h"
#include "kavri/tests/lib/factory_sound.h"

namespace kavri::integration {
namespace {

using dorvik::params::FactoryPreset;

TEST(KavriHostPreset, RendersAsTheSoundLoadedInProcess) {
    constexpr float rate = 24000.0f;
    constexpr lib::test::Note note[] = {{0.0, 60, 0.5}};
    // By name, id and index; a VOSIM sound with stepped LFOs, a soprano one, a noisy one.
    const std::pair<const char*, std::size_t> presets[] = {{"VOSIM Robot", 18}, {"granular_rain", 97}, {"82", 82}};
    TempDir dir;
    for (const auto& [name, index] : presets) {
        SCOPED_TRACE(name);
        const std::string out = dir.file("preset.wav");
        const HostRun run = run_host({"render", KAVRI_CLAP_PATH, "--out", out, "--rate", "24000", "--seconds", "1",
                                      "--note", "0:60:100:0.5", "--preset", name});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("preset " + std::to_string(index) + " \""), std::string::npos) << run.out;
        const StereoWav host = read_wav(out);

        lib::test::TestHost in_process(rate);
        lib::test::load_factory_sound(in_process, static_cast<FactoryPreset>(index));
        const lib::test::Stereo expected = lib::test::play(in_process, note, 1.0, rate);
        ASSERT_EQ(host.left.size(), expected.left.size());
        float worst = 0.0f;
        for (std::size_t i = 0; i < expected.left.size(); ++i) {
            worst = std::max(
                {worst, std::fabs(host.left[i] - expected.left[i]), std::fabs(host.right[i] - expected.right[i])});
        }
        EXPECT_LT(worst, 1e-5f);
        EXPECT_GT(lib::test::peak(expected.left), 0.01f);
    }
}

// The state kavri-host saves after --preset holds every value of the record bit for bit: the
// values travel to the plug-in as normalised doubles fine enough to name them.
TEST(KavriHostPreset, SavesFactorySoundsAsTheirRecordsBitForBit) {
    TempDir dir;
    const std::string file = dir.file("state.bin");
    // Every ninth sound, Init first.
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; i += 9) {
        SCOPED_TRACE(i);
        const HostRun run = run_host({"state", "save", KAVRI_CLAP_PATH, file, "--preset", std::to_string(i)});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<unsigned char> bytes = read_bytes(file);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()),
                  lib::test::factory_sound_state(static_cast<FactoryPreset>(i)));
    }
}

TEST(KavriHostPreset, UnknownPresetIsAUsageError) {
    TempDir dir;
    for (const char* name : {"Nope", "100", "2.5", "inf", "whisper choir"}) {
        const HostRun run = run_host({"render", KAVRI_CLAP_PATH, "--out", dir.file("x.wav"), "--preset", name});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("no factory preset"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace kavri::integration
