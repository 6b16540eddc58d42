// ClapInstance's editor: the gui extension driven as a host drives it (create, scale, size,
// parent, show, destroy), the timers and descriptors the plug-in registered, and the gestures
// and values it sent, as lines with the parameters' names.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/kavri-host/clap_instance.h"

namespace kavri_host {

namespace clap = framework::clap;

const clap::PluginGui* ClapInstance::gui() const { return extension<clap::PluginGui>(clap::ext_gui); }

// Follows the order CLAP asks for: create, scale, parent, show. A refused scale or a failed show
// is noted as a problem and the editor still counts as open; a missing extension, a failed create
// or a failed set_parent returns false with the reason in error.
bool ClapInstance::open_editor(unsigned long parent, std::string& error) {
    const clap::PluginGui* g = gui();
    if (g == nullptr) {
        error = "the plug-in has no gui extension";
        return false;
    }
    // One gui exists per plug-in instance, so an editor left open is destroyed before another is
    // created.
    if (editor_open_) close_editor();
    if (!g->is_api_supported(plugin_, clap::window_api_x11, false) ||
        !g->create(plugin_, clap::window_api_x11, false)) {
        error = "gui.create(\"x11\", embedded) failed";
        return false;
    }
    if (!g->set_scale(plugin_, 1.0)) problem("gui.set_scale(1) refused");
    const clap::Window window{clap::window_api_x11, {parent}};
    if (!g->set_parent(plugin_, &window)) {
        // The gui exists by now but editor_open_ is still false, so close_editor would skip it; it
        // has to be destroyed here.
        g->destroy(plugin_);
        error = "gui.set_parent failed";
        return false;
    }
    if (!g->show(plugin_)) problem("gui.show failed");
    editor_open_ = true;
    return true;
}

void ClapInstance::close_editor() {
    if (!editor_open_) return;
    // Cleared before the calls below, so code reached from hide or destroy already sees the editor
    // as closed and cannot close it twice.
    editor_open_ = false;
    if (const clap::PluginGui* g = gui()) {
        (void)g->hide(plugin_);
        g->destroy(plugin_);
    }
}

std::optional<std::pair<int, int>> ClapInstance::editor_size() {
    std::uint32_t w = 0, h = 0;
    const clap::PluginGui* g = gui();
    if (g == nullptr || !editor_open_ || !g->get_size(plugin_, &w, &h)) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

// Returns the size the plug-in reports afterwards, which need not be the one asked for:
// adjust_size may change w and h in place, say 803 by 600 to 800 by 600, and set_size gets the
// result. An editor that cannot be resized is just measured.
std::optional<std::pair<int, int>> ClapInstance::propose_editor_size(int width, int height) {
    const clap::PluginGui* g = gui();
    if (g == nullptr || !editor_open_ || width <= 0 || height <= 0) return std::nullopt;
    if (!g->can_resize(plugin_)) return editor_size();
    auto w = static_cast<std::uint32_t>(width);
    auto h = static_cast<std::uint32_t>(height);
    if (!g->adjust_size(plugin_, &w, &h)) problem("gui.adjust_size failed");
    if (!g->set_size(plugin_, w, h)) problem("gui.set_size refused the size adjust_size gave");
    return editor_size();
}

// A copy: timers and descriptors that the plug-in adds or removes later do not show in it, so a
// loop has to ask again after letting the plug-in run.
EditorPumps ClapInstance::editor_pumps() const {
    EditorPumps pumps;
    for (const Timer& t : timers_) pumps.timers.emplace_back(t.id, t.period_ms);
    for (const auto& f : fds_) pumps.fds.push_back(f.first);
    return pumps;
}

void ClapInstance::fire_editor_timer(std::uint64_t id) {
    const auto* ext = extension<clap::PluginTimerSupport>(clap::ext_timer_support);
    if (ext != nullptr) ext->on_timer(plugin_, static_cast<clap::clap_id>(id));
}

void ClapInstance::fire_editor_fd(int fd) {
    const auto* ext = extension<clap::PluginPosixFdSupport>(clap::ext_posix_fd_support);
    if (ext != nullptr) ext->on_fd(plugin_, fd, clap::posix_fd_read);
}

void ClapInstance::collect_output(const std::vector<std::vector<std::uint8_t>>& events) {
    if (events.empty()) return;
    // Blocks may run on a different thread from the one that takes the messages, hence the lock.
    // Events pile up here until take_editor_messages empties the queue.
    std::lock_guard lock(output_mutex_);
    output_.insert(output_.end(), events.begin(), events.end());
}

std::vector<std::string> ClapInstance::take_editor_messages() {
    std::vector<std::vector<std::uint8_t>> events;
    {
        // The swap keeps the lock short: the calls into the plug-in and the formatting happen
        // outside it, so a block that ends meanwhile is not held up.
        std::lock_guard lock(output_mutex_);
        events.swap(output_);
    }
    std::vector<std::string> lines;
    if (events.empty()) return lines;
    const auto* params = extension<clap::PluginParams>(clap::ext_params);
    const std::vector<ParamDescription> described = this->params();
    const auto name_of = [&](clap::clap_id id) {
        for (const ParamDescription& p : described)
            if (p.info.id == id) return std::string(p.info.name);
        return std::string("?");
    };
    char line[512];
    for (const auto& raw : events) {
        const auto& header = *reinterpret_cast<const clap::EventHeader*>(raw.data());
        if (header.space_id != clap::core_event_space) continue;
        // The copy is just as long as the event's own header said, so its size is checked before
        // the cast to a larger record; a short event gives no line.
        if (header.type == clap::event_param_value && raw.size() >= sizeof(clap::EventParamValue)) {
            const auto& e = *reinterpret_cast<const clap::EventParamValue*>(raw.data());
            std::snprintf(line, sizeof line, "value %u \"%s\" %.6g (%s)", e.param_id, name_of(e.param_id).c_str(),
                          e.value, value_text(e.param_id, e.value).value_or("?").c_str());
            lines.emplace_back(line);
        } else if ((header.type == clap::event_param_gesture_begin || header.type == clap::event_param_gesture_end) &&
                   raw.size() >= sizeof(clap::EventParamGesture)) {
            const auto& e = *reinterpret_cast<const clap::EventParamGesture*>(raw.data());
            const bool begin = header.type == clap::event_param_gesture_begin;
            std::snprintf(line, sizeof line, "gesture %s %u \"%s\"", begin ? "begin" : "end", e.param_id,
                          name_of(e.param_id).c_str());
            lines.emplace_back(line);
            double now = 0.0;
            // When a gesture ends the plug-in is asked what it now holds, so the reader can
            // compare that with the last value it sent.
            if (!begin && params != nullptr && params->get_value(plugin_, e.param_id, &now)) {
                std::snprintf(line, sizeof line, "host value %u \"%s\" %.6g (%s)", e.param_id,
                              name_of(e.param_id).c_str(), now, value_text(e.param_id, now).value_or("?").c_str());
                lines.emplace_back(line);
            }
        }
    }
    return lines;
}

// Looks at the flags without clearing them; between_blocks clears them as it does the work.
bool ClapInstance::main_thread_work_pending() { return callback_requested_.load() || restart_requested_.load(); }

std::optional<LatencyChange> ClapInstance::do_main_thread_work(bool& failed) { return between_blocks(failed); }

}  // namespace kavri_host
