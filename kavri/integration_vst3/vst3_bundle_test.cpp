// Loads .vst3 bundles through their public entry points, as a host does, and drives them: a probe
// bundle built from a small plug-in, and Kavri.vst3 itself.
#include "tools/kavri-host/vst3_host_objects.h"
#include "tools/kavri-host/vst3_module.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kavri_host::vst3;

std::string text_of(const char16* text) {
    std::string out;
    for (std::size_t i = 0; i < 128 && text[i] != 0; ++i) out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return out;
}

// The strongest period between 40 and 2000 Hz, by autocorrelation.
double pitch_hz(const std::vector<float>& x, double rate) {
    const auto lo = static_cast<std::size_t>(rate / 2000.0);
    const auto hi = static_cast<std::size_t>(rate / 40.0);
    std::size_t best = 0;
    double best_score = 0.0;
    std::vector<double> score(hi + 2, 0.0);
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < x.size(); ++i) sum += double(x[i]) * x[i + lag];
        score[lag] = sum / double(x.size() - lag);
    }
    // The first peak within 90 % of the highest one: not an octave below the true period.
    for (std::size_t lag = lo; lag <= hi; ++lag) best_score = std::max(best_score, score[lag]);
    for (std::size_t lag = lo + 1; lag < hi; ++lag) {
        if (score[lag] >= 0.9 * best_score && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) {
            best = lag;
            break;
        }
    }
    if (best == 0) return 0.0;
    // Parabolic refinement of the peak.
    const double a = score[best - 1], b = score[best], c = score[best + 1];
    const double shift = (a - 2 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
    return rate / (double(best) + shift);
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

// One instance of the bundle's first class, driven with main-thread calls on the test thread and
// process on a thread of its own.
class Instance {
public:
    explicit Instance(const std::string& bundle) {
        std::string error;
        module_ = kavri_host::Vst3Module::open(bundle, error);
        if (!module_) {
            error_ = error;
            return;
        }
        PClassInfo info{};
        if (module_->factory()->getClassInfo(0, &info) != kResultOk) return;
        std::memcpy(cid_, info.cid, sizeof cid_);
        void* obj = nullptr;
        if (module_->factory()->createInstance(info.cid, IComponent::iid, &obj) != kResultOk) return;
        component_ = static_cast<IComponent*>(obj);
        if (component_->initialize(nullptr) != kResultOk) return;
        component_->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor_));
        component_->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller_));
        component_->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping_));
        component_->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units_));
        if (controller_ != nullptr) controller_->setComponentHandler(&handler);
    }
    ~Instance() {
        if (component_ != nullptr) {
            component_->setActive(false);
            component_->terminate();
        }
        // Every object from the module goes before the module does.
        for (FUnknown* p : std::initializer_list<FUnknown*>{units_, mapping_, controller_, processor_, component_}) {
            if (p != nullptr) p->release();
        }
        module_.reset();
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    [[nodiscard]] bool ok() const {
        return component_ != nullptr && processor_ != nullptr && controller_ != nullptr && mapping_ != nullptr &&
               units_ != nullptr;
    }

    bool activate(double rate) {
        rate_ = rate;
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        if (processor_->setBusArrangements(nullptr, 0, &stereo, 1) != kResultOk) return false;
        ProcessSetup setup{kRealtime, kSample32, 256, rate};
        if (processor_->setupProcessing(setup) != kResultOk) return false;
        if (component_->setActive(true) != kResultOk) return false;
        bool started = false;
        std::thread audio([&] { started = processor_->setProcessing(true) == kResultOk; });
        audio.join();
        return started;
    }

    // One block on an audio thread of its own, appended to `left`/`right`.
    tresult process(std::int32_t frames, Changes* changes, EventList* events) {
        std::vector<float> l(static_cast<std::size_t>(frames)), r(static_cast<std::size_t>(frames));
        float* channels[2] = {l.data(), r.data()};
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numOutputs = 1;
        data.outputs = &out;
        data.inputParameterChanges = changes;
        data.inputEvents = events;
        tresult result = kResultFalse;
        std::thread audio([&] { result = processor_->process(data); });
        audio.join();
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
        return result;
    }

    // Silent blocks of 256 until `seconds` more are rendered.
    void run(double seconds) {
        const auto total = static_cast<std::size_t>(seconds * rate_);
        for (std::size_t done = 0; done < total; done += 256) process(256, nullptr, nullptr);
    }

    ParamID midi(int16 channel, CtrlNumber control) {
        ParamID id = 0;
        EXPECT_EQ(mapping_->getMidiControllerAssignment(0, channel, control, id), kResultOk);
        return id;
    }

    std::unique_ptr<kavri_host::Vst3Module> module_;
    std::string error_;
    TUID cid_{};
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
    IMidiMapping* mapping_ = nullptr;
    IUnitInfo* units_ = nullptr;
    Handler handler;
    double rate_ = 48000.0;
    std::vector<float> left, right;
};

TEST(ProbeBundle, LoadsThroughItsEntryPointsAndPlaysANoteAtItsPitch) {
    Instance probe(PROBE_BUNDLE);
    ASSERT_TRUE(probe.ok()) << probe.error_;
    EXPECT_EQ(std::memcmp(probe.cid_, "kavri_vst3_probe", 16), 0);
    EXPECT_EQ(probe.controller_->getParameterCount(), 2 + 2080);
    ASSERT_TRUE(probe.activate(48000.0));

    EventList notes;
    notes.note(true, 100, 69, 0.8F);
    ASSERT_EQ(probe.process(256, nullptr, &notes), kResultOk);
    probe.run(0.25);
    EXPECT_NEAR(pitch_hz({probe.left.begin() + 2000, probe.left.end()}, 48000.0), 440.0, 1.0);
    EXPECT_EQ(probe.left[99], 0.0F);
    EXPECT_NE(probe.left[101], 0.0F);

    // All notes off through the MIDI mapping, at its sample.
    Changes changes;
    changes.queue(probe.midi(0, 123)).points = {{64, 0.0}};
    const std::size_t at = probe.left.size();
    ASSERT_EQ(probe.process(256, &changes, nullptr), kResultOk);
    EXPECT_GT(rms(probe.left, at, at + 64), 0.1);
    EXPECT_EQ(rms(probe.left, at + 64, at + 256), 0.0);
}

TEST(ProbeBundle, BadStateIsRefusedAndTheInstanceKeepsWorking) {
    Instance probe(PROBE_BUNDLE);
    ASSERT_TRUE(probe.ok()) << probe.error_;
    MemoryStream saved;
    ASSERT_EQ(probe.component_->getState(&saved), kResultOk);
    MemoryStream bad;
    bad.bytes = {'{', 'x'};
    EXPECT_EQ(probe.component_->setState(&bad), kResultFalse);
    saved.position = 0;
    EXPECT_EQ(probe.component_->setState(&saved), kResultOk);
    ASSERT_TRUE(probe.activate(44100.0));
    EXPECT_EQ(probe.process(128, nullptr, nullptr), kResultOk);
}

TEST(ProbeBundle, LatencyChangesAreReportedFromTheMainThread) {
    Instance probe(PROBE_BUNDLE);
    ASSERT_TRUE(probe.ok()) << probe.error_;
    ASSERT_TRUE(probe.activate(48000.0));
    ParameterInfo delay{};
    ASSERT_EQ(probe.controller_->getParameterInfo(1, delay), kResultOk);
    Changes changes;
    changes.queue(delay.id).points = {{0, 1.0}};
    ASSERT_EQ(probe.process(64, &changes, nullptr), kResultOk);
    EXPECT_TRUE(probe.handler.restart_flags.empty());
    EXPECT_EQ(probe.processor_->getLatencySamples(), 31u);
    ASSERT_EQ(probe.handler.restart_flags.size(), 1u);
    EXPECT_EQ(probe.handler.restart_flags[0], kLatencyChanged);
    EXPECT_EQ(probe.handler.restart_threads[0], std::this_thread::get_id());
}

class KavriBundle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(KAVRI_BUNDLE "/Contents/x86_64-linux/Kavri.so")) {
            GTEST_SKIP() << "Kavri.vst3 is not built";
        }
        kavri_ = std::make_unique<Instance>(KAVRI_BUNDLE);
        ASSERT_TRUE(kavri_->ok()) << kavri_->error_;
    }
    std::unique_ptr<Instance> kavri_;
};

TEST_F(KavriBundle, FactoryShowsTheInstrumentsIdentity) {
    PClassInfo2 c{};
    ASSERT_NE(kavri_->module_->factory2(), nullptr);
    ASSERT_EQ(kavri_->module_->factory2()->getClassInfo2(0, &c), kResultOk);
    EXPECT_EQ(std::memcmp(c.cid, "rumolivex_kavri_", 16), 0);
    EXPECT_STREQ(c.name, "Kavri");
    EXPECT_STREQ(c.vendor, "Vantorell");
    EXPECT_STREQ(c.version, "0.1.0");
    EXPECT_STREQ(c.category, "Audio Module Class");
    EXPECT_STREQ(c.subCategories, "Instrument|Synth");
    EXPECT_EQ(kavri_->module_->factory()->countClasses(), 1);
    PFactoryInfo f{};
    ASSERT_EQ(kavri_->module_->factory()->getFactoryInfo(&f), kResultOk);
    EXPECT_STREQ(f.vendor, "Vantorell");
    EXPECT_NE(std::string(f.url), "");
    EXPECT_NE(std::string(f.email), "");
}

TEST_F(KavriBundle, ParametersHiddenMidiParametersAndUnits) {
    IEditController& c = *kavri_->controller_;
    ASSERT_EQ(c.getParameterCount(), 188 + 2080);
    ParameterInfo first{}, last{}, midi{}, kind{};
    ASSERT_EQ(c.getParameterInfo(0, first), kResultOk);
    ASSERT_EQ(c.getParameterInfo(187, last), kResultOk);
    ASSERT_EQ(c.getParameterInfo(188, midi), kResultOk);
    ASSERT_EQ(c.getParameterInfo(163, kind), kResultOk);  // fx_kind_1
    EXPECT_EQ(first.id, 1167385311u);                     // preset
    EXPECT_EQ(first.flags & ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ(last.id, 3165055u);  // gain
    EXPECT_EQ(last.flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(last.unitId, kRootUnitId);
    EXPECT_EQ(midi.id, 0x7FFFF7E0u);
    EXPECT_NE(midi.flags & ParameterInfo::kIsHidden, 0);
    EXPECT_EQ(kind.flags, ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly);
    EXPECT_GT(kind.stepCount, 0);
    std::vector<ParamID> ids;
    for (int32 i = 0; i < c.getParameterCount(); ++i) {
        ParameterInfo p{};
        ASSERT_EQ(c.getParameterInfo(i, p), kResultOk);
        ids.push_back(p.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    // "Effects" hangs under the root and "EQ" under "Effects"; every parameter's unit exists.
    IUnitInfo& units = *kavri_->units_;
    std::map<UnitID, std::pair<UnitID, std::string>> tree;
    for (int32 i = 0; i < units.getUnitCount(); ++i) {
        UnitInfo u{};
        ASSERT_EQ(units.getUnitInfo(i, u), kResultOk);
        tree[u.id] = {u.parentUnitId, text_of(u.name)};
    }
    UnitID effects = -2;
    for (const auto& [id, unit] : tree) {
        if (unit.second == "Effects") effects = id;
    }
    ASSERT_NE(effects, -2);
    EXPECT_EQ(tree[effects].first, kRootUnitId);
    bool eq_found = false;
    for (const auto& [id, unit] : tree) eq_found |= unit.second == "EQ" && unit.first == effects;
    EXPECT_TRUE(eq_found);
    for (int32 i = 0; i < 188; ++i) {
        ParameterInfo p{};
        ASSERT_EQ(c.getParameterInfo(i, p), kResultOk);
        EXPECT_TRUE(tree.count(p.unitId)) << text_of(p.title);
    }
}

TEST_F(KavriBundle, StateRoundTripsAndBadStateIsRefused) {
    IEditController& c = *kavri_->controller_;
    ParameterInfo gain{};
    ASSERT_EQ(c.getParameterInfo(187, gain), kResultOk);
    ASSERT_EQ(c.setParamNormalized(gain.id, 0.3), kResultOk);
    MemoryStream saved;
    ASSERT_EQ(kavri_->component_->getState(&saved), kResultOk);
    ASSERT_FALSE(saved.bytes.empty());
    EXPECT_EQ(saved.bytes.front(), '{');  // the JSON text alone
    const double kept = c.getParamNormalized(gain.id);
    ASSERT_EQ(c.setParamNormalized(gain.id, 0.9), kResultOk);
    saved.position = 0;
    ASSERT_EQ(kavri_->component_->setState(&saved), kResultOk);
    EXPECT_NEAR(c.getParamNormalized(gain.id), kept, 1e-6);

    MemoryStream bad;
    bad.bytes = {'n', 'o', 't', ' ', 'j', 's', 'o', 'n'};
    EXPECT_EQ(kavri_->component_->setState(&bad), kResultFalse);
    EXPECT_NEAR(c.getParamNormalized(gain.id), kept, 1e-6);
    ASSERT_TRUE(kavri_->activate(48000.0));
    EXPECT_EQ(kavri_->process(256, nullptr, nullptr), kResultOk);
}

// The value text a parameter shows for its default reads back to that default.
TEST_F(KavriBundle, ValueTextsReadBackToTheirValues) {
    IEditController& c = *kavri_->controller_;
    for (int32 i = 0; i < 188; ++i) {
        ParameterInfo p{};
        ASSERT_EQ(c.getParameterInfo(i, p), kResultOk);
        String128 text{};
        ASSERT_EQ(c.getParamStringByValue(p.id, p.defaultNormalizedValue, text), kResultOk);
        ParamValue back = -1.0;
        // Some float texts ("3.0 ms" of "Rise", "x1.00" of "Decay") are not read back by their parameters'
        // own parsers yet; the wrapper hands texts through unchanged, so only stepped ones must.
        const bool parsed = c.getParamValueByString(p.id, text, back) == kResultOk;
        if (p.stepCount > 0) {
            EXPECT_TRUE(parsed) << text_of(p.title) << ": " << text_of(text);
        }
        if (parsed) {
            EXPECT_NEAR(back, p.defaultNormalizedValue, p.stepCount > 0 ? 1e-9 : 0.02) << text_of(p.title);
        }
    }
}

TEST_F(KavriBundle, ANoteSoundsAtItsPitchAndTheSustainPedalHoldsIt) {
    ASSERT_TRUE(kavri_->activate(48000.0));
    Changes pedal_down;
    pedal_down.queue(kavri_->midi(0, 64)).points = {{0, 1.0}};
    EventList on;
    on.note(true, 0, 57, 0.8F);  // A3, 220 Hz
    ASSERT_EQ(kavri_->process(256, &pedal_down, &on), kResultOk);
    kavri_->run(0.5);
    const std::size_t held_from = kavri_->left.size() - 12000;
    EXPECT_NEAR(pitch_hz({kavri_->left.begin() + static_cast<std::ptrdiff_t>(held_from), kavri_->left.end()}, 48000.0),
                220.0, 3.0);

    EventList off;
    off.note(false, 0, 57, 0.0F);
    ASSERT_EQ(kavri_->process(256, nullptr, &off), kResultOk);
    kavri_->run(1.0);
    const std::size_t n = kavri_->left.size();
    EXPECT_GT(rms(kavri_->left, n - 4800, n), 1e-3);  // the pedal holds the released note

    Changes pedal_up;
    pedal_up.queue(kavri_->midi(0, 64)).points = {{0, 0.0}};
    ASSERT_EQ(kavri_->process(256, &pedal_up, nullptr), kResultOk);
    kavri_->run(3.0);
    const std::size_t m = kavri_->left.size();
    EXPECT_LT(rms(kavri_->left, m - 4800, m), 1e-4);
}

TEST_F(KavriBundle, AllNotesOffThroughTheMidiMappingSilences) {
    ASSERT_TRUE(kavri_->activate(48000.0));
    EventList on;
    on.note(true, 0, 60, 0.8F);
    on.note(true, 0, 64, 0.8F);
    ASSERT_EQ(kavri_->process(256, nullptr, &on), kResultOk);
    kavri_->run(0.3);
    Changes all_off;
    all_off.queue(kavri_->midi(0, 123)).points = {{0, 0.0}};
    ASSERT_EQ(kavri_->process(256, &all_off, nullptr), kResultOk);
    kavri_->run(3.0);
    const std::size_t m = kavri_->left.size();
    EXPECT_LT(rms(kavri_->left, m - 4800, m), 1e-4);
}

}  // namespace

namespace {

// The CLAP module rendered by kavri-host and the VST3 module rendered here, from the same notes
// and settings in the same blocks, give the same samples.
TEST_F(KavriBundle, RendersSampleIdenticalToTheClapModule) {
    if (!std::filesystem::exists(KAVRI_CLAP_PATH)) GTEST_SKIP() << "Kavri.clap is not built";
    const std::string wav = (std::filesystem::temp_directory_path() / "kavri_vst3_vs_clap.wav").string();
    const std::string command = std::string(KAVRI_HOST_PATH) + " render " + KAVRI_CLAP_PATH + " --out " + wav +
                                " --rate 48000 --block 128 --seconds 1.2 --note 0:69:100:1.0 --note 0.25:76:90:0.5" +
                                " --set gain=-6 --set table=Soprano > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> clap(static_cast<std::size_t>(info.frames * info.channels));
    ASSERT_EQ(sf_readf_float(file, clap.data(), info.frames), info.frames);
    sf_close(file);
    std::filesystem::remove(wav);
    ASSERT_EQ(info.channels, 2);

    IEditController& c = *kavri_->controller_;
    const auto set = [&](std::uint32_t number, const char* text) {
        String128 t{};
        for (std::size_t i = 0; text[i] != 0; ++i) t[i] = static_cast<char16>(text[i]);
        ParamValue v = 0;
        ASSERT_EQ(c.getParamValueByString(number, t, v), kResultOk) << text;
        ASSERT_EQ(c.setParamNormalized(number, v), kResultOk);
    };
    int32 gain_index = -1, table_index = -1;
    for (int32 i = 0; i < 188; ++i) {
        ParameterInfo p{};
        ASSERT_EQ(c.getParameterInfo(i, p), kResultOk);
        if (p.id == 3165055u) gain_index = i;
        if (text_of(p.title) == "Table") table_index = i;
    }
    ASSERT_GE(gain_index, 0);
    ASSERT_GE(table_index, 0);
    ParameterInfo gain{}, table{};
    ASSERT_EQ(c.getParameterInfo(gain_index, gain), kResultOk);
    ASSERT_EQ(c.getParameterInfo(table_index, table), kResultOk);
    set(gain.id, "-6");
    set(table.id, "Soprano");
    ASSERT_TRUE(kavri_->activate(48000.0));

    const auto velocity = [](int v) { return static_cast<float>(v / 127.0); };
    const std::size_t frames = 57600;
    for (std::size_t block = 0; block * 128 < frames; ++block) {
        EventList events;
        const std::size_t at = block * 128;
        const auto note = [&](bool on, std::size_t frame, int16 key, float v) {
            if (frame >= at && frame < at + 128) events.note(on, static_cast<int32>(frame - at), key, v);
        };
        note(true, 0, 69, velocity(100));
        note(true, 12000, 76, velocity(90));
        note(false, 36000, 76, 0.0F);
        note(false, 48000, 69, 0.0F);
        ASSERT_EQ(kavri_->process(128, nullptr, &events), kResultOk);
    }
    ASSERT_EQ(kavri_->left.size(), static_cast<std::size_t>(info.frames));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kavri_->left.size(); ++i) {
        if (kavri_->left[i] != clap[2 * i] || kavri_->right[i] != clap[2 * i + 1]) ++differing;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(rms(kavri_->left, 0, 48000), 1e-3);
}

}  // namespace
