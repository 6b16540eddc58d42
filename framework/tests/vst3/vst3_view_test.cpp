// The VST3 editor view as a host drives it: attached to an X11 parent, pumped through the frame's
// run loop, sized, scaled, asked for a size, and removed, with a fake window behind it.
#include "framework/src/vst3/vst3_factory.h"
#include "framework/src/vst3/vst3_plugin.h"
#include "framework/src/vst3/view_keys.h"
#include "framework/tests/support/fake_editor.h"
#include "framework/tests/support/test_plugin.h"
#include "tools/kavri-host/vst3_host_objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace framework::vst3 {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kavri_host::vst3;
using testing::FakeEditorFactory;
using testing::TestPlugin;

const char* const features[] = {"instrument", nullptr};
const PluginInfo info{"Test",
                      "Vendor",
                      "1.2.3",
                      "https://example.invalid",
                      "a@example.invalid",
                      "com.example.test",
                      "A test",
                      features,
                      {'v', 'i', 'e', 'w', 't', 'e', 's', 't', 'v', 'i', 'e', 'w', 't', 'e', 's', 't'},
                      "Instrument"};
std::array<int32, 4> edges(const ViewRect& r) { return {r.left, r.top, r.right, r.bottom}; }

const PluginDefinition definition{info, [] { return std::unique_ptr<Plugin>(std::make_unique<TestPlugin>()); }};

// A reference the plug-in or its view takes on a host object and never gives back, or gives back
// once too often, fails the test it happens in.
const bool reference_faults_fail = [] {
    reference_faults() = [](const std::string& fault) { ADD_FAILURE() << fault; };
    return true;
}();

class Vst3ViewTest : public ::testing::Test {
protected:
    void SetUp() override { make(std::make_shared<FakeEditorFactory>()); }
    void TearDown() override { drop(); }

    void make(std::shared_ptr<FakeEditorFactory> editor) {
        editor_ = std::move(editor);
        TestPlugin::next_editor = editor_;
        void* obj = nullptr;
        ASSERT_EQ(factory_.createInstance(info.vst3_class_id.data(), IComponent::iid, &obj), kResultOk);
        TestPlugin::next_editor.reset();
        component_ = static_cast<IComponent*>(obj);
        ASSERT_EQ(component_->initialize(&application_), kResultOk);
        ASSERT_EQ(component_->queryInterface(IEditController::iid, &obj), kResultOk);
        controller_ = static_cast<IEditController*>(obj);
        ASSERT_EQ(controller_->setComponentHandler(&handler_), kResultOk);
    }
    void drop() {
        if (view_ != nullptr) {
            view_->setFrame(nullptr);
            view_->release();
            view_ = nullptr;
        }
        if (component_ != nullptr) {
            component_->terminate();
            for (const Counted* held : std::initializer_list<const Counted*>{&loop_, &frame_, &handler_, &application_}) {
                EXPECT_EQ(held->held(), 0) << "still held after terminate";
            }
            controller_->release();
            component_->release();
        }
        component_ = nullptr;
        controller_ = nullptr;
    }
    // The view with the frame set, as hosts hand it over before attaching.
    IPlugView* view() {
        if (view_ == nullptr) {
            view_ = controller_->createView(ViewType::kEditor);
            if (view_ != nullptr) view_->setFrame(&frame_);
        }
        return view_;
    }
    // The view's own timer: the one that is not the controller's notice timer.
    Linux::ITimerHandler* view_timer() {
        for (const auto& t : loop_.timers)
            if (t.interval == 15) return t.handler;
        return nullptr;
    }
    gui::PhysicalSize size() {
        ViewRect r;
        EXPECT_EQ(view()->getSize(&r), kResultOk);
        return {r.getWidth(), r.getHeight()};
    }
    void* parent() { return reinterpret_cast<void*>(std::uintptr_t{0x400001}); }
    // Activates the instance and runs one block with the switch on: a latency change that waits
    // for a moment the host may hear it.
    void change_latency() {
        IAudioProcessor* processor = nullptr;
        ASSERT_EQ(component_->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component_->setActive(true), kResultOk);
        ParameterInfo on{};
        ASSERT_EQ(controller_->getParameterInfo(1, on), kResultOk);
        ASSERT_EQ(controller_->setParamNormalized(on.id, 1.0), kResultOk);
        std::vector<float> left(64), right(64);
        float* channels[2] = {left.data(), right.data()};
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = 64;
        data.numOutputs = 1;
        data.outputs = &out;
        ASSERT_EQ(processor->process(data), kResultOk);
        processor->release();
    }

    Vst3Factory factory_{definition};
    HostApplication application_;
    Handler handler_;
    RunLoop loop_;
    Frame frame_{loop_};
    std::shared_ptr<FakeEditorFactory> editor_;
    IComponent* component_ = nullptr;
    IEditController* controller_ = nullptr;
    IPlugView* view_ = nullptr;
};

TEST_F(Vst3ViewTest, OnlyAnEditorViewForX11EmbeddingWithARunLoop) {
    EXPECT_EQ(controller_->createView("other"), nullptr);
    EXPECT_EQ(controller_->createView(nullptr), nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view()->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view()->attached(parent(), kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view()->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    void* obj = nullptr;
    ASSERT_EQ(view()->queryInterface(IPlugViewContentScaleSupport::iid, &obj), kResultOk);
    static_cast<IPlugViewContentScaleSupport*>(obj)->release();

    // A frame without a run loop cannot pump the window.
    view()->setFrame(nullptr);
    EXPECT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(editor_->log.opens, 0);

    // A plug-in without an editor has no view.
    drop();
    make(nullptr);
    EXPECT_EQ(controller_->createView(ViewType::kEditor), nullptr);
}

TEST_F(Vst3ViewTest, AttachedRegistersTheDescriptorAndTimerWithTheFramesLoopAndRemovedTakesThemBack) {
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(editor_->log.parent, 0x400001u);
    EXPECT_EQ(editor_->log.shows, 1);
    ASSERT_EQ(loop_.watches.size(), 1u);
    EXPECT_EQ(loop_.watches[0].fd, FakeEditorFactory::fake_fd);
    ASSERT_NE(view_timer(), nullptr);
    loop_.watches[0].handler->onFDIsSet(FakeEditorFactory::fake_fd);
    view_timer()->onTimer();
    EXPECT_EQ(editor_->log.fd_events, 1);
    EXPECT_EQ(editor_->log.timers, 1);

    ASSERT_EQ(view()->removed(), kResultOk);
    EXPECT_TRUE(loop_.watches.empty());
    EXPECT_EQ(view_timer(), nullptr);
    EXPECT_EQ(editor_->log.closes, 1);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
        view_timer()->onTimer();
        ASSERT_EQ(view()->removed(), kResultOk);
    }
    EXPECT_TRUE(loop_.watches.empty());
    EXPECT_EQ(view_timer(), nullptr);
    EXPECT_EQ(editor_->log.opens, editor_->log.closes);
    EXPECT_EQ(loop_.off_thread_calls, 0);
    EXPECT_EQ(editor_->log.off_thread_calls, 0);

    // Released while attached, the view still leaves nothing behind.
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    view_->release();
    view_ = nullptr;
    EXPECT_TRUE(loop_.watches.empty());
    EXPECT_EQ(view_timer(), nullptr);
    EXPECT_EQ(editor_->log.opens, editor_->log.closes);
}

// The controller's notice timer rides on the frame's loop only while the view is attached: a
// removed view leaves nothing there (the host may take its loop down with the view), and an
// attached one brings it back and works.
TEST_F(Vst3ViewTest, ARemovedViewLeavesNothingOnTheFramesRunLoopAndAReattachedOneDeliversNotices) {
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(loop_.timers.empty());  // a frame alone takes nothing
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(loop_.timers.size(), 2u);  // the window's and the controller's
    ASSERT_EQ(view()->removed(), kResultOk);
    EXPECT_TRUE(loop_.timers.empty());
    EXPECT_TRUE(loop_.watches.empty());

    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    change_latency();
    handler_.restart_flags.clear();
    loop_.fire_timers();
    EXPECT_EQ(handler_.restart_flags, std::vector<int32>{kLatencyChanged});
    ASSERT_EQ(view()->removed(), kResultOk);
    view()->setFrame(nullptr);
    EXPECT_TRUE(loop_.timers.empty());
    EXPECT_TRUE(loop_.watches.empty());
    EXPECT_EQ(loop_.off_thread_calls, 0);
}

TEST_F(Vst3ViewTest, SizesFollowTheContentScaleAndTheConstraints) {
    EXPECT_EQ(size(), (gui::PhysicalSize{900, 580}));
    EXPECT_EQ(view()->canResize(), kResultTrue);
    void* obj = nullptr;
    ASSERT_EQ(view()->queryInterface(IPlugViewContentScaleSupport::iid, &obj), kResultOk);
    auto* scale = static_cast<IPlugViewContentScaleSupport*>(obj);
    for (const float refused :
         {-1.0F, 0.0F, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(scale->setContentScaleFactor(refused), kResultFalse) << refused;
    }
    EXPECT_EQ(size(), (gui::PhysicalSize{900, 580}));
    // A scale past the largest window stops where the longer side fits it; the shape stays.
    ASSERT_EQ(scale->setContentScaleFactor(1000.0F), kResultOk);
    EXPECT_EQ(size(), (gui::PhysicalSize{16384, 10559}));
    ASSERT_EQ(scale->setContentScaleFactor(2.0F), kResultOk);
    scale->release();
    EXPECT_EQ(size(), (gui::PhysicalSize{1800, 1160}));
    ViewRect r(10, 20, 110, 120);
    ASSERT_EQ(view()->checkSizeConstraint(&r), kResultTrue);
    EXPECT_EQ(edges(r), (std::array<int32, 4>{10, 20, 1810, 1180}));
    ViewRect big(0, 0, 9000, 9000);
    ASSERT_EQ(view()->checkSizeConstraint(&big), kResultTrue);
    EXPECT_EQ(edges(big), (std::array<int32, 4>{0, 0, 3150, 2030}));

    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ViewRect wanted(0, 0, 2400, 1500);
    ASSERT_EQ(view()->onSize(&wanted), kResultOk);
    EXPECT_EQ(editor_->log.resizes.back(), (gui::PhysicalSize{2400, 1500}));
    EXPECT_EQ(size(), (gui::PhysicalSize{2400, 1500}));
    EXPECT_EQ(view()->onSize(nullptr), kInvalidArgument);
}

TEST_F(Vst3ViewTest, TheEditorsSizeRequestGoesToResizeViewAndTheHostAnswersWithOnSize) {
    std::vector<ViewRect> asked;
    frame_.on_resize = [&](IPlugView* v, ViewRect* r) {
        asked.push_back(*r);
        return v->onSize(r);
    };
    bool requested = false;
    editor_->on_timer = [&](ParamGestures&, const std::function<bool(gui::PhysicalSize)>& request) {
        if (!requested) requested = request({1575, 1015});
        EXPECT_TRUE(asked.empty()) << "asked from inside the pump";
    };
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    view_timer()->onTimer();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(edges(asked[0]), (std::array<int32, 4>{0, 0, 1575, 1015}));
    EXPECT_EQ(editor_->log.resizes.back(), (gui::PhysicalSize{1575, 1015}));
}

// A run loop that throws when a handler is taken back, as a careless host's might, and a frame
// that offers it. Stack objects, as the host objects are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ThrowingLoop final : public Unknown<Linux::IRunLoop> {
public:
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override {
        throw std::runtime_error("the host's loop is gone");
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        if (ms == gui::frame_timer_ms) view_timer = handler;
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }
    Linux::ITimerHandler* view_timer = nullptr;
};

class ThrowingFrame final : public Unknown<IPlugFrame> {
public:
    tresult PLUGIN_API queryInterface(const TUID interface_id, void** obj) override {
        if (std::memcmp(interface_id, Linux::IRunLoop::iid, sizeof(TUID)) == 0) {
            loop.addRef();
            *obj = &loop;
            return kResultOk;
        }
        return Unknown<IPlugFrame>::queryInterface(interface_id, obj);
    }
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
    ThrowingLoop loop;
};
#pragma GCC diagnostic pop

// The host lets go of the instance first and the view last, and taking the view off the loop
// fails: the gesture the window left open still ends on a live plug-in (the sanitizers see it).
TEST_F(Vst3ViewTest, AViewReleasedLastEndsItsWindowsGesturesBeforeItLetsGoOfThePlugin) {
    editor_->on_timer = [&](ParamGestures& gestures, const std::function<bool(gui::PhysicalSize)>&) {
        gestures.begin_set_parameter(TestPlugin::latest->level_);
    };
    ThrowingFrame frame;
    view_ = controller_->createView(ViewType::kEditor);
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(view_->setFrame(&frame), kResultOk);
    ASSERT_EQ(view_->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_NE(frame.loop.view_timer, nullptr);
    frame.loop.view_timer->onTimer();
    editor_->on_timer = nullptr;
    ASSERT_EQ(handler_.calls.size(), 1u);

    component_->terminate();
    controller_->release();
    component_->release();
    component_ = nullptr;
    controller_ = nullptr;
    const int closes = editor_->log.closes;
    view_->release();
    view_ = nullptr;
    EXPECT_EQ(editor_->log.closes, closes + 1);
}

TEST_F(Vst3ViewTest, RemovedEndsTheGestureTheWindowLeftOpen) {
    editor_->on_timer = [&](ParamGestures& gestures, const std::function<bool(gui::PhysicalSize)>&) {
        gestures.begin_set_parameter(TestPlugin::latest->level_);
        gestures.set_parameter_normalized(TestPlugin::latest->level_, 0.5F);
    };
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    view_timer()->onTimer();
    editor_->on_timer = nullptr;
    ASSERT_EQ(view()->removed(), kResultOk);
    std::string kinds;
    for (const auto& call : handler_.calls) kinds += call.kind;
    EXPECT_EQ(kinds, "bpe");
}

// Hosts that keep the keyboard (Ardour) hand its keys to the view: the open editor gets them as
// its own key events, and a key it does not take, or has no name for, stays the host's.
TEST_F(Vst3ViewTest, KeysTheHostHandsToTheViewReachTheEditorAndTheOnesItLeavesStayTheHosts) {
    EXPECT_EQ(view()->onKeyDown(u'a', 0, 0), kResultFalse) << "no window yet";
    ASSERT_EQ(view()->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    editor_->takes_key = [](const toolkit::core::Event& e) {
        const auto* down = std::get_if<toolkit::core::KeyPressed>(&e);
        return down != nullptr && down->key.is(toolkit::core::NamedKey::Escape);
    };
    EXPECT_EQ(view()->onKeyDown(0, static_cast<int16>(VirtualKey::Escape), 0), kResultTrue);
    EXPECT_EQ(view()->onKeyUp(0, static_cast<int16>(VirtualKey::Escape), 0), kResultFalse);
    EXPECT_EQ(view()->onKeyDown(u'q', 0, 0), kResultFalse);
    EXPECT_EQ(view()->onKeyDown(0, static_cast<int16>(VirtualKey::F1), 0), kResultFalse);
    EXPECT_EQ(editor_->log.keys.size(), 3u) << "the F1 key never reached the editor";
    EXPECT_EQ(editor_->log.off_thread_calls, 0);
    ASSERT_EQ(view()->removed(), kResultOk);
    EXPECT_EQ(view()->onKeyDown(0, static_cast<int16>(VirtualKey::Escape), 0), kResultFalse);
}

}  // namespace
}  // namespace framework::vst3
