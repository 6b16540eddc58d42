/*
 * Adapts the host's view calls and run-loop callbacks to one gui::EditorSession. The host sets the
 * frame first, since attached takes the run loop from it; attached then opens the session,
 * registers its descriptor and a timer, and only when both are accepted passes the frame to the
 * plug-in and shows the window. detach undoes this from whatever point was reached, and serves
 * removed, the destructor, a repeated attached and a failed one. Sizes travel both ways: onSize
 * sets the session's, and ask_host carries the session's wishes to the frame.
 */
#include "framework/src/vst3/vst3_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/src/log/log.h"
#include "framework/src/plugin/exception_barrier.h"
#include "framework/src/vst3/host_run_loop.h"
#include "framework/src/vst3/view_keys.h"
#include "framework/src/vst3/vst3_plugin.h"

namespace framework::vst3 {

using namespace Steinberg;

namespace {

constexpr std::string_view log_target = "framework::vst3";

// A TUID parameter decays to a pointer, so == would compare addresses; sizeof names the type
// itself and so still covers the whole id.
bool same_iid(const TUID a, const TUID b) { return std::memcmp(a, b, sizeof(TUID)) == 0; }

template <typename Body>
tresult view_call(std::string_view call, Body&& body) noexcept {
    return guarded_with_memory(call, tresult{kResultFalse}, tresult{kOutOfMemory}, std::forward<Body>(body));
}

bool is_x11_embed(FIDString type) { return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0; }

// Takes the reference before the unique_ptr owns the pointer; ReleasePlugin gives the same one
// back.
Vst3Plugin* retained(Vst3Plugin& plugin) {
    plugin.addRef();
    return &plugin;
}

}  // namespace

void Vst3View::ReleasePlugin::operator()(Vst3Plugin* plugin) const { plugin->release(); }

// The callback reads frame_, which is initialised after session_, so it is meant for calls made
// once construction is over.
Vst3View::Vst3View(Vst3Plugin& plugin, std::shared_ptr<gui::EditorFactory> factory)
    : plugin_(retained(plugin)),
      session_(std::move(factory), plugin.gui_context(), [this](gui::PhysicalSize size) { ask_host(size); }) {}

// Covers a host that drops its last reference without calling removed. The body runs before the
// members go, so detach still has a live plug-in and session.
Vst3View::~Vst3View() {
    guarded_void("IPlugView::release", [this] { detach(); });
}

// Each interface is a separate base with its own address, hence the casts. FUnknown is reachable
// through several bases; answering it through IPlugView gives one stable identity.
tresult PLUGIN_API Vst3View::queryInterface(const TUID interface_id, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (same_iid(interface_id, FUnknown::iid) || same_iid(interface_id, IPlugView::iid)) {
        *obj = static_cast<IPlugView*>(this);
    } else if (same_iid(interface_id, IPlugViewContentScaleSupport::iid)) {
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    } else if (same_iid(interface_id, Linux::IEventHandler::iid)) {
        *obj = static_cast<Linux::IEventHandler*>(this);
    } else if (same_iid(interface_id, Linux::ITimerHandler::iid)) {
        *obj = static_cast<Linux::ITimerHandler*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API Vst3View::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API Vst3View::release() {
    // fetch_sub returns the count before the subtraction, so the last holder sees 1 - 1 = 0. The
    // acquire-release order makes the other holders' earlier writes visible before the delete.
    const uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult PLUGIN_API Vst3View::isPlatformTypeSupported(FIDString type) {
    return is_x11_embed(type) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3View::attached(void* parent, FIDString type) {
    return view_call("IPlugView::attached", [&] {
        if (!is_x11_embed(type) || parent == nullptr) return kResultFalse;
        // A second attached without a removed between them starts from a closed session and no
        // registrations.
        detach();
        // Without the host's run loop nothing would ever pump the window.
        loop_ = run_loop_of(frame_);
        if (loop_ == nullptr) {
            log::warn(log_target, "IPlugView::attached refused: the frame offers no Linux::IRunLoop");
            return kResultFalse;
        }
        // The X11 window id travels as the pointer's value, so it is converted to an integer and
        // never dereferenced.
        if (auto error = session_.open(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)))) {
            log::warn(log_target, "IPlugView::attached: {}", *error);
            // Both flags are still false here, so this gives back the loop and closes the session
            // without unregistering anything.
            detach();
            return kResultFalse;
        }
        // Needs the open session for its descriptor. The two results are kept apart so that detach
        // unregisters just what the loop accepted: if only the timer is refused, the handler alone
        // is taken back.
        handler_registered_ = loop_->registerEventHandler(this, session_.fd()) == kResultOk;
        timer_registered_ = loop_->registerTimer(this, gui::frame_timer_ms) == kResultOk;
        if (!handler_registered_ || !timer_registered_) {
            log::warn(log_target, "IPlugView::attached: the run loop refused the editor's handler or timer");
            detach();
            return kResultFalse;
        }
        plugin_->frame_changed(frame_);
        session_.show();
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3View::removed() {
    return view_call("IPlugView::removed", [&] {
        detach();
        return kResultOk;
    });
}

// The members are emptied into locals first, so a repeated or nested call finds no loop and only
// closes the session.
void Vst3View::detach() {
    Linux::IRunLoop* loop = std::exchange(loop_, nullptr);
    const bool handler_registered = std::exchange(handler_registered_, false);
    const bool timer_registered = std::exchange(timer_registered_, false);
    if (loop != nullptr) {
        // Whatever the host's loop throws, the view lets go of it, and the plug-in of the frame.
        struct LetGo {
            Vst3Plugin& plugin;
            Linux::IRunLoop* loop;
            // Runs after the unregister calls, even when one throws. The guard is needed because
            // an exception leaving a destructor ends the process.
            ~LetGo() {
                loop->release();
                guarded_void("IPlugView::removed", [this] { plugin.frame_changed(nullptr); });
            }
        } let_go{*plugin_, loop};
        if (handler_registered) loop->unregisterEventHandler(this);
        if (timer_registered) loop->unregisterTimer(this);
    }
    session_.close();
}

// The wheel comes to our own window. Keys may come either way: some hosts (Ardour) keep the
// keyboard and hand its keys to the view; a key the editor does not take stays the host's.
tresult PLUGIN_API Vst3View::onWheel(float) { return kResultFalse; }

tresult PLUGIN_API Vst3View::onKeyDown(char16 key, int16 key_code, int16 modifiers) {
    return view_call("IPlugView::onKeyDown", [&] { return offer_key(key, key_code, modifiers, true); });
}

tresult PLUGIN_API Vst3View::onKeyUp(char16 key, int16 key_code, int16 modifiers) {
    return view_call("IPlugView::onKeyUp", [&] { return offer_key(key, key_code, modifiers, false); });
}

// A key that key_event cannot translate never reaches the session, and is answered like one the
// editor did not want.
tresult Vst3View::offer_key(char16 key, int16 key_code, int16 modifiers, bool pressed) {
    const auto event = key_event(static_cast<char16_t>(key), key_code, modifiers, pressed);
    return event && session_.key(*event) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3View::onFocus(TBool) { return kResultOk; }

tresult PLUGIN_API Vst3View::getSize(ViewRect* size) {
    return view_call("IPlugView::getSize", [&] {
        if (size == nullptr) return kInvalidArgument;
        const gui::PhysicalSize s = session_.size();
        *size = ViewRect(0, 0, s.width, s.height);
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3View::onSize(ViewRect* new_size) {
    return view_call("IPlugView::onSize", [&] {
        // An empty or inverted rectangle is refused before the session sees it: left 100 and right
        // 100 make a width of 0.
        if (new_size == nullptr || new_size->getWidth() <= 0 || new_size->getHeight() <= 0) return kInvalidArgument;
        session_.set_size({new_size->getWidth(), new_size->getHeight()});
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3View::setFrame(IPlugFrame* frame) {
    return view_call("IPlugView::setFrame", [&] {
        // No reference is taken on the frame, and a view already attached keeps the loop it has.
        frame_ = frame;  // its run loop is taken when the view is attached
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3View::canResize() { return session_.can_resize() ? kResultTrue : kResultFalse; }

tresult PLUGIN_API Vst3View::checkSizeConstraint(ViewRect* rect) {
    return view_call("IPlugView::checkSizeConstraint", [&] {
        if (rect == nullptr) return kInvalidArgument;
        // The lower bound of 1 keeps zero and negative extents away from adjust.
        const gui::PhysicalSize s = session_.adjust({std::max(rect->getWidth(), 1), std::max(rect->getHeight(), 1)});
        // The top left corner stays put: a rectangle at (10, 20) adjusted to 900 x 580 ends at
        // (910, 600).
        rect->right = rect->left + s.width;
        rect->bottom = rect->top + s.height;
        return kResultTrue;
    });
}

tresult PLUGIN_API Vst3View::setContentScaleFactor(ScaleFactor factor) {
    return view_call("IPlugViewContentScaleSupport::setContentScaleFactor",
                     [&] { return session_.set_scale(factor) ? kResultOk : kResultFalse; });
}

// The descriptor can be ignored, as the view registers only the session's.
void PLUGIN_API Vst3View::onFDIsSet(Linux::FileDescriptor) {
    guarded_void("IEventHandler::onFDIsSet", [&] { session_.on_fd(); });
}

void PLUGIN_API Vst3View::onTimer() {
    guarded_void("ITimerHandler::onTimer", [&] { session_.on_timer(); });
}

// Changes nothing in the session itself; without a frame the request is dropped.
void Vst3View::ask_host(gui::PhysicalSize size) {
    // The host answers with onSize, now or later.
    if (frame_ == nullptr) return;
    ViewRect rect(0, 0, size.width, size.height);
    (void)frame_->resizeView(this, &rect);
}

}  // namespace framework::vst3
