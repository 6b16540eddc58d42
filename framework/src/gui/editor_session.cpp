/*
 * Keeps one editor's size and scale through open and closed phases, forwarding the host's calls to
 * the window while there is one and answering from the factory's shared state while there is none.
 * The scale lives in scale_ and is mirrored into that state; physical pixels are the logical size
 * times it. Size wishes travel the other way: the window's callback only records one in wanted_,
 * and after_pump hands it to the host once the window's call has returned. Gestures pass through
 * the ledger, so that closing can end those still open.
 */
#include "framework/src/gui/editor_session.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace framework::gui {

namespace {

// The longest side a window takes, in physical pixels.
constexpr double most_pixels = 16384.0;

// Clamped before the cast, since converting an out-of-range double to int is undefined. 300 at
// scale 1.5 gives 450; 0.2 at scale 1 rounds to 0 and is raised to 1.
int physical(float logical, double scale) {
    const double v = std::round(static_cast<double>(logical) * scale);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0, most_pixels)) : 1;
}

}  // namespace

EditorSession::EditorSession(std::shared_ptr<EditorFactory> factory, ParamGestures& gestures, AskHost ask_host)
    : factory_(std::move(factory)), ledger_(gestures), ask_host_(std::move(ask_host)) {
    scale_ = factory_->state().scale_factor();
}

EditorSession::~EditorSession() { close(); }

PhysicalSize EditorSession::size() const {
    if (window_) return window_->size();
    const toolkit::app::EditorSize s = factory_->state().size();
    return {physical(s.width, scale_), physical(s.height, scale_)};
}

toolkit::core::Size EditorSession::logical_size() const {
    if (window_) {
        const PhysicalSize s = window_->size();
        return {static_cast<float>(s.width / scale_), static_cast<float>(s.height / scale_)};
    }
    const toolkit::app::EditorSize s = factory_->state().size();
    return {s.width, s.height};
}

bool EditorSession::can_resize() const { return factory_->size_rules().resizable; }

PhysicalSize EditorSession::adjust(PhysicalSize proposed) const {
    return factory_->size_rules().adjust(proposed, static_cast<float>(scale_), size());
}

void EditorSession::set_size(PhysicalSize size) {
    const PhysicalSize taken = adjust(size);
    if (window_) {
        window_->resize(taken);
        return;
    }
    // No window yet: the one that opens takes this size.
    const auto k = static_cast<float>(scale_);
    // Back to logical units: 900 pixels at scale 1.5 are stored as 600. The state keeps whole
    // logical pixels, so 901 is stored as 601 and size() then reports 902.
    factory_->state().store({static_cast<float>(taken.width) / k, static_cast<float>(taken.height) / k, k});
}

bool EditorSession::set_scale(double scale) {
    if (!std::isfinite(scale) || scale <= 0.0) return false;
    // Past the largest window the sides would be cut apart; the scale stops where the editor's
    // longer side (never below the smallest size) reaches it.
    const toolkit::core::Size logical = logical_size();
    const toolkit::core::Size least = factory_->size_rules().min;
    const double longest = std::max({logical.width, logical.height, least.width, least.height, 1.0F});
    // An editor 1000 logical pixels on its longest side, asked for scale 20, gets 16384 / 1000 =
    // 16.384. The 1.0F above keeps the divisor from being zero.
    scale = std::min(scale, most_pixels / longest);
    // Changed only after logical_size() was read, which divides an open window's pixels by the old
    // scale.
    scale_ = scale;
    factory_->state().set_scale_factor(static_cast<float>(scale));
    if (window_) window_->set_scale(static_cast<float>(scale));
    return true;
}

std::optional<std::string> EditorSession::open(unsigned long parent) {
    close();
    OpenRequest request;
    request.parent = parent;
    request.size = factory_->state().size();
    request.size.scale = static_cast<float>(scale_);
    // The callback holds `this`, which stays valid because the session cannot be copied and drops
    // its window when destroyed. A later wish within the same pump replaces the earlier one; true
    // means only that there is a host callback to pass it to.
    request.request_size = [this](PhysicalSize wanted) {
        wanted_ = wanted;
        return static_cast<bool>(ask_host_);
    };
    auto made = factory_->open(ledger_, request);
    // The session stays closed here, as close() above left window_ null.
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    window_ = std::move(std::get<std::unique_ptr<OpenEditor>>(made));
    return std::nullopt;
}

void EditorSession::close() {
    wanted_.reset();
    window_.reset();
    // Comes after the window is gone, because a window being destroyed may still send ends through
    // the ledger; only what remains is ended here.
    ledger_.end_all();
}

void EditorSession::show() {
    if (window_) window_->show();
}

void EditorSession::hide() {
    if (window_) window_->hide();
}

int EditorSession::fd() const { return window_ ? window_->fd() : -1; }

void EditorSession::on_fd() {
    if (!window_) return;
    window_->on_fd();
    after_pump();
}

void EditorSession::on_timer() {
    if (!window_) return;
    window_->on_timer();
    after_pump();
}

bool EditorSession::key(const toolkit::core::Event& key) {
    if (!window_) return false;
    const bool taken = window_->key(key);
    after_pump();
    return taken;
}

void EditorSession::after_pump() {
    if (!wanted_ || !ask_host_) return;
    // Emptied before the host is asked: it may answer by calling back into this session, and a
    // nested pump must not find the same wish again.
    const PhysicalSize wanted = *std::exchange(wanted_, std::nullopt);
    if (!(wanted == size())) ask_host_(wanted);
}

}  // namespace framework::gui
