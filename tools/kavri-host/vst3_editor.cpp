// Vst3Instance's editor: the IPlugView attached to the host's X11 window, resized through
// checkSizeConstraint and onSize, its resize requests through the frame, the run loop's timers
// and descriptors that the plug-in registered, and the component handler's gestures as lines.
#include <algorithm>
#include <cstdio>

#include "framework/src/vst3/string16.h"
#include "tools/kavri-host/vst3_instance.h"

namespace kavri_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// editor_open_ is set only after attached() succeeds, so close_editor() never calls removed() on a
// view that was not attached.
bool Vst3Instance::open_editor(unsigned long parent, std::string& error) {
    if (view_ == nullptr) {
        error = "the plug-in gives no editor view";
        return false;
    }
    if (editor_open_) close_editor();
    // Installed before attached(), since a plug-in may ask for a size from within that call.
    frame_.on_resize = [this](IPlugView* view, ViewRect* rect) -> tresult {
        if (!on_main_thread()) problem("IPlugFrame::resizeView called off the main thread");
        if (view != view_ || rect == nullptr) return kInvalidArgument;
        // The host's window changes first, and the view hears of its new size only if that worked;
        // with no handler, or a refusal, the view keeps its size.
        if (!resize_handler_ || !resize_handler_(rect->getWidth(), rect->getHeight())) return kResultFalse;
        return view_->onSize(rect);
    };
    if (view_->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
        error = "the view does not take an X11EmbedWindowID parent";
        return false;
    }
    // The window's id itself travels as the pointer's value; it is not the address of a variable
    // holding it.
    const tresult attached =
        view_->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), kPlatformTypeX11EmbedWindowID);
    if (attached != kResultOk) {
        error = "IPlugView::attached returned " + std::to_string(attached);
        return false;
    }
    editor_open_ = true;
    return true;
}

void Vst3Instance::close_editor() {
    if (!editor_open_) return;
    // Cleared before the call, so a second close, even one made from within removed(), does
    // nothing. The view is kept and can be attached again.
    editor_open_ = false;
    if (view_->removed() != kResultOk) problem("IPlugView::removed failed");
}

std::optional<std::pair<int, int>> Vst3Instance::editor_size() {
    ViewRect rect;
    if (view_ == nullptr || view_->getSize(&rect) != kResultOk) return std::nullopt;
    return std::pair<int, int>(rect.getWidth(), rect.getHeight());
}

std::optional<std::pair<int, int>> Vst3Instance::propose_editor_size(int width, int height) {
    if (view_ == nullptr || !editor_open_ || width <= 0 || height <= 0) return std::nullopt;
    // A view of fixed size is not asked to change; the caller gets its present size and can set
    // the window back to it.
    if (view_->canResize() != kResultTrue) return editor_size();
    ViewRect rect(0, 0, width, height);
    // The view rewrites the rectangle in place to the nearest size it accepts, and onSize() then
    // gets that one. The result is read back from the view, so it may differ from what was
    // proposed.
    if (view_->checkSizeConstraint(&rect) != kResultTrue) problem("IPlugView::checkSizeConstraint failed");
    if (view_->onSize(&rect) != kResultOk) problem("IPlugView::onSize refused the size it was constrained to");
    return editor_size();
}

// A snapshot: the plug-in may register or drop handlers at a later callback, so ids and
// descriptors hold only as long as their registration. A timer's id is its handler's address.
EditorPumps Vst3Instance::editor_pumps() const {
    EditorPumps pumps;
    for (const auto& t : loop_.timers)
        pumps.timers.emplace_back(reinterpret_cast<std::uintptr_t>(t.handler), static_cast<std::uint32_t>(t.interval));
    for (const auto& w : loop_.watches) pumps.fds.push_back(w.fd);
    return pumps;
}

void Vst3Instance::fire_editor_timer(std::uint64_t id) {
    for (const auto& t : loop_.timers) {
        if (reinterpret_cast<std::uintptr_t>(t.handler) == id) {
            t.handler->onTimer();
            // Leaves at once, because onTimer() may register or unregister timers and so change
            // the list being walked. An id no longer in the list is ignored.
            return;
        }
    }
}

void Vst3Instance::fire_editor_fd(int fd) {
    for (const auto& w : loop_.watches) {
        if (w.fd == fd) {
            w.handler->onFDIsSet(fd);
            // Returns for the same reason as the timer's loop: the handler may alter the watches
            // while it runs.
            return;
        }
    }
}

std::vector<std::string> Vst3Instance::take_editor_messages() {
    std::vector<std::string> lines;
    // The calls are gathered into one problem and the counter starts again, so none is reported
    // twice.
    if (loop_.off_thread_calls > 0) {
        problem("the run loop was called off the main thread " + std::to_string(loop_.off_thread_calls) + " times");
        loop_.off_thread_calls = 0;
    }
    // The controller lists parameters by position, not by id, so each lookup walks the list; an id
    // it does not list shows as "?".
    const auto title_of = [&](ParamID id) {
        const int32 count = controller_->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            ParameterInfo p{};
            if (controller_->getParameterInfo(i, p) == kResultOk && p.id == id)
                return framework::vst3::utf8_from_utf16(p.title, 128);
        }
        return std::string("?");
    };
    const auto text_of = [&](ParamID id, ParamValue v) {
        String128 text{};
        if (controller_->getParamStringByValue(id, v, text) != kResultOk) return std::string("?");
        return framework::vst3::utf8_from_utf16(text, 128);
    };
    char line[512];
    // calls_seen_ lives on between calls and the log is not cleared here, so each entry is turned
    // into lines once.
    for (; calls_seen_ < handler_.calls.size(); ++calls_seen_) {
        const vst3::Handler::Call& c = handler_.calls[calls_seen_];
        const std::string title = title_of(c.id);
        if (c.kind == 'p') {
            // snprintf cuts a line that would exceed the buffer, so a long title or value text
            // cannot overrun it.
            std::snprintf(line, sizeof line, "value %u \"%s\" %.6g (%s)", c.id, title.c_str(), c.value,
                          text_of(c.id, c.value).c_str());
            lines.emplace_back(line);
            continue;
        }
        std::snprintf(line, sizeof line, "gesture %s %u \"%s\"", c.kind == 'b' ? "begin" : "end", c.id, title.c_str());
        lines.emplace_back(line);
        // When a gesture ends, the controller is also asked for its own current value, so the
        // output shows it beside the values the editor sent.
        if (c.kind == 'e') {
            const ParamValue now = controller_->getParamNormalized(c.id);
            std::snprintf(line, sizeof line, "host value %u \"%s\" %.6g (%s)", c.id, title.c_str(), now,
                          text_of(c.id, now).c_str());
            lines.emplace_back(line);
        }
    }
    return lines;
}

// Only compares counts, so asking uses nothing up and can be repeated.
bool Vst3Instance::main_thread_work_pending() { return restarts_seen_ < handler_.restart_flags.size(); }

std::optional<LatencyChange> Vst3Instance::do_main_thread_work(bool& failed) { return take_restarts(failed); }

}  // namespace kavri_host
