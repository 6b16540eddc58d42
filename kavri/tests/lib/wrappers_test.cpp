// Kavri through the framework's CLAP and VST3 wrappers, driven as real hosts drive it: a host that
// sends every value the plug-in reports straight back (as hosts do when they reopen a project)
// hears the note a fresh instance plays, and the editor takes any window from 900 × 580 up.
#include "framework/src/clap/clap_entry.h"
#include "framework/src/plugin/plugin.h"
#include "framework/src/vst3/vst3_factory.h"
#include "framework/tests/support/collected_events.h"
#include "tools/kavri-host/vst3_host_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kavri::lib {
namespace {

namespace clap = framework::clap;

// A reference the plug-in takes on a host object and never gives back, or gives back once too
// often, fails the test it happens in.
const bool reference_faults_fail = [] {
    // This runs during static initialization, so the hook is in place before the first test builds
    // a host object. ADD_FAILURE records a non-fatal failure, so the test goes on and its later
    // checks still report.
    kavri_host::vst3::reference_faults() = [](const std::string& fault) { ADD_FAILURE() << fault; };
    return true;
}();
using namespace Steinberg;
using namespace Steinberg::Vst;

// Both formats share these settings. The block size is given at activation as the maximum and then
// used as the frame count of each process call, so the two can't drift apart.
constexpr double rate = 48000.0;
constexpr std::int32_t block = 256;
// 120 blocks of 256 frames make 30720 samples per channel, which is the length an unbroken
// comparison returns.
constexpr int blocks = 120;  // 0.64 s: the attack and the sustained vowel
constexpr std::int16_t note = 57;

// Both channels grow by one block at a time, so they stay equally long. first_difference relies on
// this, as it measures only the left one.
struct Render {
    std::vector<float> left, right;
};

// The sum is kept in double so that tens of thousands of small squares don't lose precision. An
// empty render gives 0 instead of dividing by zero, so it fails the loudness checks.
double rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (const float v : x) sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

// The first sample at which two renders part, or their length.
std::size_t first_difference(const Render& a, const Render& b) {
    // The shorter length bounds the loop, so neither render is read past its end.
    const std::size_t n = std::min(a.left.size(), b.left.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The comparison is exact, without a tolerance: one sample that differs in its last bit
        // ends the search. A NaN counts as a difference too, since it equals nothing.
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return i;
    }
    // Renders that agree but differ in length return 0, not the shorter length, so a truncated
    // render can't pass for an equal one. With 256 and 512 matching samples the result is 0.
    return a.left.size() == b.left.size() ? n : 0;
}

// Window sizes a host proposes at its scale, physical pixels, and what the editor takes.
struct SizeCase {
    float scale;
    int width, height;
    int taken_width, taken_height;
};
// The minimum grows with the scale: at 2.0 it is 1800 × 1160, so 1000 × 1000 is raised to that,
// while 3000 × 1500 at 1.5 clears 1350 × 870 and stays. Each side is limited by itself, as 600 ×
// 2000 becoming 900 × 2000 shows, and 16384 is the upper limit. The tests run the cases in order
// on one editor, so the scale also has to come back down from 1.5 to 1.0.
constexpr SizeCase size_cases[] = {
    {1.0F, 900, 580, 900, 580},     {1.0F, 1575, 1015, 1575, 1015}, {1.0F, 1800, 1160, 1800, 1160},
    {1.0F, 2560, 1400, 2560, 1400}, {1.0F, 600, 2000, 900, 2000},   {2.0F, 3600, 2320, 3600, 2320},
    {2.0F, 1000, 1000, 1800, 1160}, {1.5F, 3000, 1500, 3000, 1500}, {1.0F, 20000, 20000, 16384, 16384},
};

// ---- VST3 -------------------------------------------------------------------------------------

class Vst3Kavri {
public:
    // Checks here are EXPECT because the fatal ASSERT macros contain a return and can't be used in
    // a constructor.
    explicit Vst3Kavri(IPluginFactory& factory) {
        PClassInfo info{};
        EXPECT_EQ(factory.getClassInfo(0, &info), kResultOk);
        void* obj = nullptr;
        // The interface id asked for and the cast on the next line must name the same interface,
        // since the object comes back as an untyped pointer.
        EXPECT_EQ(factory.createInstance(info.cid, IComponent::iid, &obj), kResultOk);
        component_ = static_cast<IComponent*>(obj);
        // Processor and controller are both queried from the component itself, so there is no
        // separate controller object to create and connect. Each successful query adds a reference
        // that the destructor gives back.
        component_->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor_));
        component_->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller_));
        EXPECT_EQ(component_->initialize(&application_), kResultOk);
        EXPECT_EQ(controller_->setComponentHandler(&handler_), kResultOk);
    }
    // Undoes start() in reverse, then terminates, then drops the three references. The editor test
    // never calls start(), so the plug-in must also accept the first two calls while it is
    // inactive.
    ~Vst3Kavri() {
        processor_->setProcessing(false);
        component_->setActive(false);
        component_->terminate();
        processor_->release();
        controller_->release();
        component_->release();
    }
    // A copy would release the same three references a second time.
    Vst3Kavri(const Vst3Kavri&) = delete;
    Vst3Kavri& operator=(const Vst3Kavri&) = delete;

    // The order matters: VST3 takes bus arrangements and the process setup only while the
    // component is inactive, and processing starts only after activation. A failed ASSERT leaves
    // this method alone, not the test that called it.
    void start() {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        // No input buses and one stereo output.
        ASSERT_EQ(processor_->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, block, rate};
        ASSERT_EQ(processor_->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component_->setActive(true), kResultOk);
        ASSERT_EQ(processor_->setProcessing(true), kResultOk);
    }

    [[nodiscard]] IEditController& controller() { return *controller_; }

    // Every parameter the controller lists, at the value it reports, as one point at sample 0.
    [[nodiscard]] kavri_host::vst3::Changes reported_values() {
        // The values are only read here. They reach the plug-in when play() attaches them to its
        // first block.
        kavri_host::vst3::Changes changes;
        const int32 count = controller_->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            ParameterInfo p{};
            EXPECT_EQ(controller_->getParameterInfo(i, p), kResultOk);
            changes.queue(p.id).points = {{0, controller_->getParamNormalized(p.id)}};
        }
        return changes;
    }

    // The note from sample 0, after `first` (the first block's parameter changes, if any).
    Render play(kavri_host::vst3::Changes* first) {
        Render out;
        std::vector<float> left(block), right(block);
        // These pointers refer to the two vectors' storage, so the vectors must not be resized
        // inside the loop. Each block overwrites them, and the result is appended to the render
        // below.
        float* channels[2] = {left.data(), right.data()};
        for (int b = 0; b < blocks; ++b) {
            kavri_host::vst3::EventList events;
            // The note goes out in the first block only and no note-off follows, so it is held to
            // the end of the render.
            if (b == 0) events.note(true, 0, note, 0.8F);
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = channels;
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = block;
            data.numOutputs = 1;
            data.outputs = &bus;
            // Later blocks carry no changes, so whatever the first block set has to last for the
            // whole render.
            data.inputParameterChanges = b == 0 ? first : nullptr;
            data.inputEvents = &events;
            EXPECT_EQ(processor_->process(data), kResultOk);
            out.left.insert(out.left.end(), left.begin(), left.end());
            out.right.insert(out.right.end(), right.begin(), right.end());
        }
        return out;
    }

private:
    // The plug-in is handed pointers to these two objects in the constructor. As members they are
    // destroyed after the destructor body, so they outlive the plug-in's last release.
    kavri_host::vst3::HostApplication application_;
    kavri_host::vst3::Handler handler_;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
};

// Every listed parameter, the 2080 hidden controllers included, sent back at the value it reports.
TEST(Vst3Host, EchoingEveryReportedValueBackChangesNothingAudible) {
    framework::vst3::Vst3Factory factory(framework::plugin_definition());
    Vst3Kavri fresh(factory);
    fresh.start();
    const Render expected = fresh.play(nullptr);
    // Guards the comparison below: two silent renders would be equal and prove nothing.
    ASSERT_GT(rms(expected.left), 1e-3);

    Vst3Kavri echoed(factory);
    kavri_host::vst3::Changes changes = echoed.reported_values();
    // The 188 parameters of the map plus the hidden controllers, 2268 queues in all. Adding a
    // parameter to the tree means changing this number.
    ASSERT_EQ(changes.queues.size(), 188u + 2080u);
    echoed.start();
    const Render heard = echoed.play(&changes);
    // Equality with the full length means no sample differs. On failure the value printed is the
    // first sample that does, and the rms tells silence from a changed sound.
    EXPECT_EQ(first_difference(heard, expected), expected.left.size()) << "rms " << rms(heard.left);
}

// Checked with the view not yet attached: the size it takes is the one its window opens at.
TEST(Vst3Host, TheEditorTakesAnyWindowFrom900x580Up) {
    framework::vst3::Vst3Factory factory(framework::plugin_definition());
    Vst3Kavri kavri(factory);
    IPlugView* view = kavri.controller().createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->canResize(), kResultTrue);
    // A second interface on the view with a reference of its own, so it is released separately
    // from the view at the end.
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)), kResultOk);
    for (const SizeCase& c : size_cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        // The scale goes first because the smallest size accepted depends on it.
        ASSERT_EQ(scaling->setContentScaleFactor(c.scale), kResultOk);
        ViewRect proposed(0, 0, c.width, c.height);
        // The view corrects the rectangle in place and still answers kResultTrue, so a changed
        // proposal isn't a refusal.
        ASSERT_EQ(view->checkSizeConstraint(&proposed), kResultTrue);
        EXPECT_EQ(proposed.getWidth(), c.taken_width);
        EXPECT_EQ(proposed.getHeight(), c.taken_height);
        // The corrected size is then applied and read back, to show that the view keeps exactly
        // what it announced.
        ASSERT_EQ(view->onSize(&proposed), kResultOk);
        ViewRect now;
        ASSERT_EQ(view->getSize(&now), kResultOk);
        EXPECT_EQ(now.getWidth(), c.taken_width);
        EXPECT_EQ(now.getHeight(), c.taken_height);
    }
    scaling->release();
    view->release();
}

// ---- CLAP -------------------------------------------------------------------------------------

// Offers the pumps an editor needs (it is never opened here) and nothing else.
struct ClapHost {
    // The tables are static because the plug-in gets their addresses. Registering a timer succeeds
    // with id 1, but no timer ever fires.
    static constexpr clap::HostTimerSupport timers{[](const clap::Host*, std::uint32_t, clap::clap_id* id) {
                                                       *id = 1;
                                                       return true;
                                                   },
                                                   [](const clap::Host*, clap::clap_id) { return true; }};
    static constexpr clap::HostPosixFdSupport fds{[](const clap::Host*, int, std::uint32_t) { return true; },
                                                  [](const clap::Host*, int, std::uint32_t) { return true; },
                                                  [](const clap::Host*, int) { return true; }};
    clap::Host host{};
    // host_data holds this object's own address, and the plug-in is given the address of host, so
    // a ClapHost has to stay where it was built.
    ClapHost() {
        host.clap_version = clap::version;
        host.host_data = this;
        host.name = "wrapper test";
        // Null is CLAP's answer for an extension the host doesn't have.
        host.get_extension = [](const clap::Host*, const char* id) -> const void* {
            if (std::strcmp(id, clap::ext_timer_support) == 0) return &timers;
            if (std::strcmp(id, clap::ext_posix_fd_support) == 0) return &fds;
            return nullptr;
        };
        // Requests are accepted and dropped: nothing here restarts the plug-in or calls it back.
        host.request_restart = [](const clap::Host*) {};
        host.request_process = [](const clap::Host*) {};
        host.request_callback = [](const clap::Host*) {};
    }
};

// Keeps each event as its own byte buffer, so events of different types and sizes share one list.
// The callbacks find the buffers through ctx, which is this object's address, so a copy's list
// would still read from the original.
struct ClapEvents {
    std::vector<std::vector<std::uint8_t>> raw;
    clap::InputEvents list{
        this,
        [](const clap::InputEvents* l) {
            return static_cast<std::uint32_t>(static_cast<const ClapEvents*>(l->ctx)->raw.size());
        },
        [](const clap::InputEvents* l, std::uint32_t i) {
            // CLAP events begin with their header, so the start of the buffer is the header. The
            // index isn't checked and must be below the reported size.
            return reinterpret_cast<const clap::EventHeader*>(static_cast<const ClapEvents*>(l->ctx)->raw[i].data());
        }};
    // Copies the event's bytes, so the caller's object may go away afterwards. E has to be a plain
    // struct with the event header as its first member.
    template <class E>
    void add(const E& e) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
        raw.emplace_back(p, p + sizeof(E));
    }
};

class ClapKavri {
public:
    // Needs plugin_entry.init to have run, which ClapHostTest does in SetUp.
    ClapKavri() {
        const auto* factory =
            static_cast<const clap::PluginFactory*>(clap::plugin_entry.get_factory(clap::plugin_factory_id));
        plugin_ = factory->create_plugin(factory, &host_.host, framework::plugin_definition().info.clap_id);
        EXPECT_NE(plugin_, nullptr);
        EXPECT_TRUE(plugin_->init(plugin_));
        // CLAP allows get_extension only once init has been called, so this can't move up.
        params_ = static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
    }
    // CLAP forbids stopping or deactivating a plug-in that isn't active, so instances that never
    // started go straight to destroy.
    ~ClapKavri() {
        if (started_) {
            plugin_->stop_processing(plugin_);
            plugin_->deactivate(plugin_);
        }
        plugin_->destroy(plugin_);
    }
    ClapKavri(const ClapKavri&) = delete;
    ClapKavri& operator=(const ClapKavri&) = delete;

    [[nodiscard]] const clap::Plugin* plugin() const { return plugin_; }

    void start() {
        ASSERT_TRUE(plugin_->activate(plugin_, rate, 1, block));
        ASSERT_TRUE(plugin_->start_processing(plugin_));
        // Reached only when both calls succeeded, because a failed ASSERT returns early.
        started_ = true;
    }

    // Every parameter at the value get_value reports, as flushed value events at time 0.
    void flush_reported_values() {
        ClapEvents events;
        const std::uint32_t count = params_->count(plugin_);
        for (std::uint32_t i = 0; i < count; ++i) {
            clap::ParamInfo info{};
            ASSERT_TRUE(params_->get_info(plugin_, i, &info));
            clap::EventParamValue e{};
            e.header = {sizeof(e), 0, clap::core_event_space, clap::event_param_value, 0};
            e.param_id = info.id;
            // In CLAP, -1 in these four fields matches everything, so the value applies to the
            // parameter as a whole and not to one voice.
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            ASSERT_TRUE(params_->get_value(plugin_, info.id, &e.value));
            events.add(e);
        }
        // CLAP lists only the map's own parameters, without the hidden controllers that the VST3
        // wrapper adds.
        ASSERT_EQ(events.raw.size(), 188u);
        framework::testing::Collected out;
        params_->flush(plugin_, &events.list, &out.list);
        // Values that came from the host must not be reported back to it as changes.
        EXPECT_TRUE(out.events.empty());
    }

    Render play() {
        Render out;
        std::vector<float> left(block), right(block);
        float* channels[2] = {left.data(), right.data()};
        for (int b = 0; b < blocks; ++b) {
            ClapEvents events;
            if (b == 0) {
                clap::EventNote e{};
                e.header = {sizeof(e), 0, clap::core_event_space, clap::event_note_on, 0};
                e.note_id = -1;
                e.port_index = 0;
                e.channel = 0;
                e.key = note;
                e.velocity = 0.8;
                events.add(e);
            }
            // 32-bit channels only: the 64-bit pointer is null, followed by two channels, no
            // latency and no channel marked constant.
            clap::AudioBuffer bus{channels, nullptr, 2, 0, 0};
            framework::testing::Collected sent;
            clap::Process process{};
            // In CLAP, -1 says that the host has no steady sample clock.
            process.steady_time = -1;
            process.frames_count = block;
            process.audio_outputs = &bus;
            process.audio_outputs_count = 1;
            process.in_events = &events.list;
            process.out_events = &sent.list;
            // The note is never released, so the plug-in has to ask to go on in each block.
            EXPECT_EQ(plugin_->process(plugin_, &process), clap::process_continue);
            out.left.insert(out.left.end(), left.begin(), left.end());
            out.right.insert(out.right.end(), right.begin(), right.end());
        }
        return out;
    }

private:
    ClapHost host_;
    const clap::Plugin* plugin_ = nullptr;
    const clap::PluginParams* params_ = nullptr;
    bool started_ = false;
};

// Brackets each test with the entry's init and deinit. Plug-ins are local to the test body, so
// they are destroyed before TearDown runs.
class ClapHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(clap::plugin_entry.init("/kavri-tests/Kavri.clap")); }
    void TearDown() override { clap::plugin_entry.deinit(); }
};

// Flushed while inactive, as a host restoring a project does before it activates the plug-in.
TEST_F(ClapHostTest, EchoingEveryReportedValueBackChangesNothingAudible) {
    // Declared outside the scope so that the render survives while the fresh instance is destroyed
    // before the second one is created.
    Render expected;
    {
        ClapKavri fresh;
        fresh.start();
        expected = fresh.play();
    }
    ASSERT_GT(rms(expected.left), 1e-3);
    ClapKavri echoed;
    echoed.flush_reported_values();
    echoed.start();
    echoed.flush_reported_values();  // and once more while active, between blocks
    const Render heard = echoed.play();
    EXPECT_EQ(first_difference(heard, expected), expected.left.size()) << "rms " << rms(heard.left);
}

TEST_F(ClapHostTest, TheEditorTakesAnyWindowFrom900x580Up) {
    ClapKavri kavri;
    const auto* gui = static_cast<const clap::PluginGui*>(kavri.plugin()->get_extension(kavri.plugin(), clap::ext_gui));
    ASSERT_NE(gui, nullptr);
    // The last argument asks for an embedded editor, not a floating one. It is given no parent
    // window here.
    ASSERT_TRUE(gui->create(kavri.plugin(), clap::window_api_x11, false));
    EXPECT_TRUE(gui->can_resize(kavri.plugin()));
    for (const SizeCase& c : size_cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        ASSERT_TRUE(gui->set_scale(kavri.plugin(), c.scale));
        auto w = static_cast<std::uint32_t>(c.width), h = static_cast<std::uint32_t>(c.height);
        // Both sides are corrected in place and the call still succeeds. The corrected pair then
        // goes to set_size, and get_size has to return the same.
        ASSERT_TRUE(gui->adjust_size(kavri.plugin(), &w, &h));
        EXPECT_EQ(w, static_cast<std::uint32_t>(c.taken_width));
        EXPECT_EQ(h, static_cast<std::uint32_t>(c.taken_height));
        ASSERT_TRUE(gui->set_size(kavri.plugin(), w, h));
        ASSERT_TRUE(gui->get_size(kavri.plugin(), &w, &h));
        EXPECT_EQ(w, static_cast<std::uint32_t>(c.taken_width));
        EXPECT_EQ(h, static_cast<std::uint32_t>(c.taken_height));
    }
    // The editor is closed before the plug-in, which is destroyed when kavri leaves scope.
    gui->destroy(kavri.plugin());
}

}  // namespace
}  // namespace kavri::lib
