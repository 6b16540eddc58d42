// The CLAP editor as a host drives it: the gui extension, the timer and the descriptor it asks
// for, the sizes, and what a closing window owes the host, with a fake window behind it.
#include "framework/src/clap/clap_entry.h"
#include "framework/src/clap/clap_plugin.h"
#include "framework/tests/support/fake_editor.h"
#include "framework/tests/support/collected_events.h"
#include "framework/tests/support/test_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace framework {
namespace {

namespace clap = framework::clap;
using testing::FakeEditorFactory;
using testing::TestPlugin;

// A host with the gui, timer-support, posix-fd-support and params extensions; `timers` and
// `fds` hold what is registered now.
struct GuiHost {
    clap::Host host{};
    // When false, the timer and descriptor extensions are withheld while gui and params are still
    // offered.
    bool offer_pumps = true;
    bool agree_to_resize = true;
    std::vector<std::pair<clap::clap_id, std::uint32_t>> timers;  // id, period
    std::vector<std::pair<int, std::uint32_t>> fds;               // fd, flags
    std::vector<gui::PhysicalSize> resize_requests;
    // Counts up without reuse, so an id kept from an earlier window matches no later timer.
    clap::clap_id next_timer = 5;

    // The callbacks are plain function pointers and cannot capture, so each finds its GuiHost
    // through host_data.
    static GuiHost& of(const clap::Host* h) { return *static_cast<GuiHost*>(h->host_data); }

    static const clap::HostGui gui;
    static const clap::HostTimerSupport timer;
    static const clap::HostPosixFdSupport fd;
    static const clap::HostParams params;

    GuiHost() {
        host.clap_version = clap::version;
        // Ties the object to its address: a copied or moved GuiHost would still send its callbacks
        // to the old one.
        host.host_data = this;
        host.name = "gui test";
        host.get_extension = [](const clap::Host* h, const char* id) -> const void* {
            if (std::strcmp(id, clap::ext_params) == 0) return &params;
            if (std::strcmp(id, clap::ext_gui) == 0) return &gui;
            if (!of(h).offer_pumps) return nullptr;
            if (std::strcmp(id, clap::ext_timer_support) == 0) return &timer;
            if (std::strcmp(id, clap::ext_posix_fd_support) == 0) return &fd;
            return nullptr;
        };
        host.request_restart = [](const clap::Host*) {};
        host.request_process = [](const clap::Host*) {};
        host.request_callback = [](const clap::Host*) {};
    }
};

// Out of the class: the callbacks reach into the host, which is complete only here.
const clap::HostGui GuiHost::gui{[](const clap::Host*) {},
                                 [](const clap::Host* h, std::uint32_t w, std::uint32_t height) {
                                     // Recorded before the answer is given, so a refused request
                                     // counts in resize_requests too.
                                     of(h).resize_requests.push_back({static_cast<int>(w), static_cast<int>(height)});
                                     return of(h).agree_to_resize;
                                 },
                                 [](const clap::Host*) { return false; }, [](const clap::Host*) { return false; },
                                 [](const clap::Host*, bool) {}};
const clap::HostTimerSupport GuiHost::timer{[](const clap::Host* h, std::uint32_t period, clap::clap_id* id) {
                                                *id = of(h).next_timer++;
                                                of(h).timers.emplace_back(*id, period);
                                                return true;
                                            },
                                            [](const clap::Host* h, clap::clap_id id) {
                                                // True only when exactly one entry went, so
                                                // unregistering an unknown id or the same id twice
                                                // reports failure to the plug-in.
                                                return std::erase_if(of(h).timers,
                                                                     [&](const auto& t) { return t.first == id; }) == 1;
                                            }};
const clap::HostPosixFdSupport GuiHost::fd{[](const clap::Host* h, int fd, std::uint32_t flags) {
                                               of(h).fds.emplace_back(fd, flags);
                                               return true;
                                           },
                                           [](const clap::Host*, int, std::uint32_t) { return true; },
                                           [](const clap::Host* h, int fd) {
                                               return std::erase_if(of(h).fds,
                                                                    [&](const auto& f) { return f.first == fd; }) == 1;
                                           }};
const clap::HostParams GuiHost::params{[](const clap::Host*, std::uint32_t) {},
                                       [](const clap::Host*, clap::clap_id, std::uint32_t) {},
                                       [](const clap::Host*) {}};

using testing::Collected;

// Puts a fake editor behind a plug-in built through the real CLAP entry. SetUp does not build the
// plug-in: each test calls make() itself, and can first change the editor or the host that the
// plug-in will meet.
class ClapGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor_ = std::make_shared<FakeEditorFactory>();
        TestPlugin::next_editor = editor_;
    }
    void TearDown() override {
        // The plug-in goes before deinit, since the entry must stay initialised while its
        // instances live. The static next_editor is cleared so that it does not carry over into
        // the next test.
        if (plugin_ != nullptr) plugin_->destroy(plugin_);
        TestPlugin::next_editor.reset();
        clap::plugin_entry.deinit();
    }
    // A failed ASSERT here leaves make() only, and the calling test goes on.
    void make() {
        ASSERT_TRUE(clap::plugin_entry.init("/test"));
        const auto* factory =
            static_cast<const clap::PluginFactory*>(clap::plugin_entry.get_factory(clap::plugin_factory_id));
        plugin_ = factory->create_plugin(factory, &host_.host, "com.example.test");
        ASSERT_NE(plugin_, nullptr);
        // CLAP forbids get_extension before init, so the three lookups below must follow it.
        ASSERT_TRUE(plugin_->init(plugin_));
        gui_ = static_cast<const clap::PluginGui*>(plugin_->get_extension(plugin_, clap::ext_gui));
        timer_ = static_cast<const clap::PluginTimerSupport*>(plugin_->get_extension(plugin_, clap::ext_timer_support));
        fd_ =
            static_cast<const clap::PluginPosixFdSupport*>(plugin_->get_extension(plugin_, clap::ext_posix_fd_support));
    }
    // The && stops at a refused create, so set_parent is tried only on a created gui; false means
    // that either step failed.
    bool embed(unsigned long parent = 0x400001) {
        clap::Window window{clap::window_api_x11, {parent}};
        return gui_->create(plugin_, clap::window_api_x11, false) && gui_->set_parent(plugin_, &window);
    }
    void pump() {
        // Walks a copy, because a timer call may register or unregister timers and would
        // invalidate iterators into the host's own list.
        for (const auto& [id, period] : std::vector(host_.timers)) timer_->on_timer(plugin_, id);
    }
    gui::PhysicalSize size() {
        std::uint32_t w = 0, h = 0;
        EXPECT_TRUE(gui_->get_size(plugin_, &w, &h));
        return {static_cast<int>(w), static_cast<int>(h)};
    }
    framework::params::Param& level() { return TestPlugin::latest->level_; }

    // The plug-in holds a pointer into this object; TearDown destroys the plug-in before the
    // fixture's members go.
    GuiHost host_;
    std::shared_ptr<FakeEditorFactory> editor_;
    const clap::Plugin* plugin_ = nullptr;
    const clap::PluginGui* gui_ = nullptr;
    const clap::PluginTimerSupport* timer_ = nullptr;
    const clap::PluginPosixFdSupport* fd_ = nullptr;
};

TEST_F(ClapGuiTest, WithoutAnEditorThereIsNoGuiExtension) {
    // Undoes what SetUp arranged, and must come before make(), which creates the plug-in. The
    // timer and descriptor extensions are expected to vanish along with gui.
    TestPlugin::next_editor.reset();
    make();
    EXPECT_EQ(gui_, nullptr);
    EXPECT_EQ(timer_, nullptr);
    EXPECT_EQ(fd_, nullptr);
}

TEST_F(ClapGuiTest, OnlyEmbeddedX11WindowsAndOnlyWithTheHostsPumps) {
    make();
    ASSERT_NE(gui_, nullptr);
    EXPECT_TRUE(gui_->is_api_supported(plugin_, "x11", false));
    // The last argument asks for a floating window, which is refused even for the supported api.
    EXPECT_FALSE(gui_->is_api_supported(plugin_, "x11", true));
    EXPECT_FALSE(gui_->is_api_supported(plugin_, "win32", false));
    EXPECT_FALSE(gui_->is_api_supported(plugin_, nullptr, false));
    // Both start at the opposite of the expected answer, so the checks pass only if the call
    // writes them.
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui_->get_preferred_api(plugin_, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui_->create(plugin_, "x11", true));
    clap::Window window{clap::window_api_x11, {1}};
    EXPECT_FALSE(gui_->set_parent(plugin_, &window));  // not created
    EXPECT_FALSE(gui_->set_transient(plugin_, &window));

    // A host that cannot pump the window gets none.
    plugin_->destroy(plugin_);
    // Cleared so that TearDown does not destroy the old plug-in again should make() fail before it
    // creates a new one.
    plugin_ = nullptr;
    // Pairs with the init of the first make(); TearDown's deinit pairs with the second.
    clap::plugin_entry.deinit();
    host_.offer_pumps = false;
    make();
    // The gui extension is still there without the pumps; it is create that says no, before an
    // editor is opened.
    EXPECT_FALSE(gui_->create(plugin_, "x11", false));
    EXPECT_EQ(editor_->log.opens, 0);
}

TEST_F(ClapGuiTest, TheWindowIsPumpedOnlyThroughItsTimerAndDescriptorWhichGoWithIt) {
    make();
    ASSERT_TRUE(embed(0x400001));
    EXPECT_EQ(editor_->log.parent, 0x400001u);
    ASSERT_EQ(host_.timers.size(), 1u);
    EXPECT_EQ(host_.timers[0].second, 15u);
    ASSERT_EQ(host_.fds.size(), 1u);
    EXPECT_EQ(host_.fds[0], std::make_pair(FakeEditorFactory::fake_fd, std::uint32_t{clap::posix_fd_read}));

    pump();
    fd_->on_fd(plugin_, FakeEditorFactory::fake_fd, clap::posix_fd_read);
    timer_->on_timer(plugin_, host_.timers[0].first + 100);  // not ours
    fd_->on_fd(plugin_, 3, clap::posix_fd_read);
    // One each: the pump fired the single registered timer and the first on_fd named the right
    // descriptor, while the two foreign calls were ignored.
    EXPECT_EQ(editor_->log.timers, 1);
    EXPECT_EQ(editor_->log.fd_events, 1);
    EXPECT_TRUE(gui_->show(plugin_));
    EXPECT_TRUE(gui_->hide(plugin_));
    EXPECT_EQ(editor_->log.shows, 1);
    EXPECT_EQ(editor_->log.hides, 1);

    // Destroys the gui only; the plug-in lives on, which lets the loop below open new windows on
    // it.
    gui_->destroy(plugin_);
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(host_.fds.empty());
    EXPECT_EQ(editor_->log.closes, 1);
    EXPECT_EQ(editor_->log.off_thread_calls, 0);

    // Opened and closed again and again, nothing stays behind.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(embed());
        pump();
        gui_->destroy(plugin_);
    }
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(host_.fds.empty());
    // Covers the first window as well as the 20 from the loop.
    EXPECT_EQ(editor_->log.opens, editor_->log.closes);

    // A window that cannot be made registers nothing.
    editor_->refuse = "cannot open the X display";
    EXPECT_FALSE(embed());
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(host_.fds.empty());
}

TEST_F(ClapGuiTest, SizesArePhysicalAtTheHostsScaleBeforeAndAfterTheWindowOpens) {
    make();
    ASSERT_TRUE(gui_->create(plugin_, "x11", false));
    // The size is already known after create, with no parent window set.
    EXPECT_EQ(size(), (gui::PhysicalSize{900, 580}));
    EXPECT_TRUE(gui_->can_resize(plugin_));
    clap::GuiResizeHints hints{};
    ASSERT_TRUE(gui_->get_resize_hints(plugin_, &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);
    EXPECT_FALSE(hints.preserve_aspect_ratio);
    // Zero, negative, NaN and infinite scales must each be refused, and the size check after the
    // loop shows that none of them left a trace.
    for (const double refused : {0.0, -2.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(gui_->set_scale(plugin_, refused));
    EXPECT_EQ(size(), (gui::PhysicalSize{900, 580}));
    // A scale past the largest window stops where the longer side fits it; the shape stays.
    ASSERT_TRUE(gui_->set_scale(plugin_, 1e9));
    // The width stops at 16384, and the height follows the 900 x 580 shape: 16384 * 580 / 900 =
    // 10558.6, rounded to 10559.
    EXPECT_EQ(size(), (gui::PhysicalSize{16384, 10559}));
    ASSERT_TRUE(gui_->set_scale(plugin_, 2.0));
    // Reckoned from the unscaled 900 x 580, not from the limited size before it, so nothing of the
    // huge scale remains.
    EXPECT_EQ(size(), (gui::PhysicalSize{1800, 1160}));

    struct Case {
        std::uint32_t w, h, want_w, want_h;
    };
    // At scale 2 the limits are 1800 x 1160 and 3150 x 2030, and each side is held to them on its
    // own. The last case takes the greatest width with the least height; read as a signed 32-bit
    // number, UINT32_MAX would be -1 and end at 1800 instead of 3150.
    for (const Case c : {Case{100, 100, 1800, 1160}, Case{2000, 1200, 2000, 1200}, Case{9000, 9000, 3150, 2030},
                         Case{UINT32_MAX, 0, 3150, 1160}}) {
        // adjust_size rewrites its arguments in place, so the case's own values are kept for the
        // failure message.
        std::uint32_t w = c.w, h = c.h;
        ASSERT_TRUE(gui_->adjust_size(plugin_, &w, &h));
        EXPECT_EQ(w, c.want_w) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.want_h) << c.w << " x " << c.h;
    }
    // Chosen before the window exists, the size is the one it opens at.
    ASSERT_TRUE(gui_->set_size(plugin_, 3150, 2030));
    clap::Window window{clap::window_api_x11, {1}};
    ASSERT_TRUE(gui_->set_parent(plugin_, &window));
    EXPECT_EQ(size(), (gui::PhysicalSize{3150, 2030}));
    ASSERT_TRUE(gui_->set_size(plugin_, 1800, 1160));
    // With the window open, a new size has to reach the editor and not just the stored value.
    EXPECT_EQ(editor_->log.resizes.back(), (gui::PhysicalSize{1800, 1160}));
    ASSERT_TRUE(gui_->set_scale(plugin_, 1.5));
    // 1.5 has an exact float form, so comparing with == is sound here.
    EXPECT_EQ(editor_->log.scales.back(), 1.5f);
}

TEST_F(ClapGuiTest, TheEditorsSizeRequestReachesTheHostAfterThePumpAndAnAgreedSizeIsTaken) {
    make();
    bool asked = false;
    editor_->on_timer = [&](ParamGestures&, const std::function<bool(gui::PhysicalSize)>& request) {
        // Asks until a request is accepted, then stays quiet, so later pumps add no further ones.
        if (!asked) asked = request({1575, 1015});
        // The host hears of it only once this pump is over.
        EXPECT_TRUE(host_.resize_requests.empty());
    };
    ASSERT_TRUE(embed());
    pump();
    ASSERT_EQ(host_.resize_requests.size(), 1u);
    EXPECT_EQ(host_.resize_requests[0], (gui::PhysicalSize{1575, 1015}));
    // The host's yes is enough: the editor is resized without a set_size call from the host.
    ASSERT_EQ(editor_->log.resizes.size(), 1u);
    EXPECT_EQ(editor_->log.resizes[0], (gui::PhysicalSize{1575, 1015}));

    // A host that says no leaves the window as it is.
    host_.agree_to_resize = false;
    // Lets the replacement callback ask once more.
    asked = false;
    // A new callback is needed because the first one expects an empty request list, which now
    // holds the earlier request.
    editor_->on_timer = [&](ParamGestures&, const std::function<bool(gui::PhysicalSize)>& request) {
        if (!asked) asked = request({900, 580});
    };
    pump();
    // The refused request did reach the host, making two, yet the editor's resize count stays at
    // the one from before.
    EXPECT_EQ(host_.resize_requests.size(), 2u);
    EXPECT_EQ(editor_->log.resizes.size(), 1u);
}

TEST_F(ClapGuiTest, AGestureLeftOpenByTheClosingWindowIsEndedForTheHost) {
    make();
    editor_->on_timer = [&](ParamGestures& gestures, const std::function<bool(gui::PhysicalSize)>&) {
        auto& p = level();
        // The gesture is begun and never ended here, so the end event expected below can come only
        // from closing the window.
        gestures.begin_set_parameter(p);
        gestures.set_parameter_normalized(p, 0.75F);
    };
    ASSERT_TRUE(embed());
    pump();
    gui_->destroy(plugin_);
    Collected out;
    const auto* params = static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
    // The plug-in is never activated in this test, so flush and not process hands out the waiting
    // events. There are no input events to pass, hence the null.
    params->flush(plugin_, nullptr, &out.list);
    // The order matters as much as the content: the value must lie between the begin and the end.
    // One pump of one timer makes one of each.
    EXPECT_EQ(out.types(), (std::vector<std::uint16_t>{clap::event_param_gesture_begin, clap::event_param_value,
                                                       clap::event_param_gesture_end}));
}

}  // namespace
}  // namespace framework
