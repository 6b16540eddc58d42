// Runs a program in an X11 window whose events the host's loop pumps: the host watches
// `fd()` and calls `on_fd()` when it is readable, and calls `on_timer()` every 15 ms.
// The timer brings the program a tick when the shared redraw flag was set (the audio thread
// has something new to show), when the runtime wants one (an animation is running, or a new
// view may hold one), and otherwise every `idle_tick`, for what changes with time alone.
// Each pump repaints only what changed on screen, and shows nothing when nothing did.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "toolkit/src/app/compositor.h"
#include "toolkit/src/app/runtime.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/size_rules.h"
#include "toolkit/src/x11/clipboard.h"
#include "toolkit/src/app/editor_size.h"
#include "toolkit/src/x11/window.h"

namespace toolkit::x11 {

template <class Message>
class EditorWindow {
public:
    using Clock = std::chrono::steady_clock;
    // Often enough that values the host sets and texts that expire follow without audio.
    static constexpr std::chrono::milliseconds idle_tick{50};
    // Asks the host for a size in physical pixels; whether the host agreed to resize.
    using SizeRequest = std::function<bool(app::PhysicalSize)>;

    struct Options {
        std::optional<unsigned long> parent;  // the host's window; none: top level
        app::EditorSize size;
        std::shared_ptr<std::atomic<bool>> redraw;  // set by the audio thread when it published news
        app::Settings settings = app::Settings::with_embedded_fonts();
        core::Clipboard* clipboard = nullptr;  // default: the system clipboard
        bool use_shm = true;
        app::SizeRules size_rules;
        SizeRequest request_size;  // none: the window never asks the host
    };

    // Called on the GUI thread. An error text when the window cannot be made.
    [[nodiscard]] static std::variant<std::unique_ptr<EditorWindow>, std::string> open(app::Program<Message>& program,
                                                                                       Options options) {
        (void)options.settings.apply();
        WindowOptions wo;
        wo.parent = options.parent;
        wo.scale = options.size.scale;
        wo.width = physical(options.size.width, wo.scale);
        wo.height = physical(options.size.height, wo.scale);
        wo.use_shm = options.use_shm;
        auto made = Window::open(wo);
        if (auto* error = std::get_if<std::string>(&made)) return *error;
        return std::unique_ptr<EditorWindow>(
            new EditorWindow(program, std::move(std::get<std::unique_ptr<Window>>(made)), std::move(options)));
    }

    [[nodiscard]] int fd() const { return window_->fd(); }
    // Called on the GUI thread when the host sees the fd readable.
    void on_fd() { pump(false); }
    // Called on the GUI thread by the host's 15 ms timer.
    void on_timer() { pump(true); }

    // Called on the GUI thread: the host changed our size (physical pixels) or scale.
    void resize(int width, int height) {
        window_->resize(width, height);
        runtime_.queue_event(core::WindowResized{logical_size()});
        pump(false);
    }
    void set_scale(float scale) {
        window_->set_scale(scale);
        compositor_.invalidate();
        runtime_.queue_event(core::WindowResized{logical_size()});
        pump(false);
    }

    // Called on the GUI thread by the host's resize negotiation.
    [[nodiscard]] bool can_resize() const { return rules_.resizable; }
    // The size (physical pixels) nearest to the host's proposal that the editor accepts.
    [[nodiscard]] app::PhysicalSize adjust_size(app::PhysicalSize proposed) const {
        return rules_.adjust(proposed, window_->scale(), {window_->width(), window_->height()});
    }
    // Called on the GUI thread: asks the host for a logical size, adjusted to the rules; whether
    // the host agreed (it then resizes us).
    bool request_size(core::Size logical) {
        if (!request_size_ || !rules_.resizable) return false;
        const float k = window_->scale();
        return request_size_(adjust_size({physical(logical.width, k), physical(logical.height, k)}));
    }

    // Called on the GUI thread with events that reach the editor another way (keys a VST3 host
    // hands to its view rather than to our window), after what the window already has; whether
    // the editor took it, so that a host keeps the keys the editor does not take.
    bool inject(const core::Event& e) {
        pump(false);
        const bool taken = runtime_.offer(e);
        pump(false);
        return taken;
    }

    void show() { window_->show(); }
    void hide() { window_->hide(); }
    [[nodiscard]] app::EditorSize size() const {
        core::Size s = logical_size();
        return {s.width, s.height, window_->scale()};
    }
    [[nodiscard]] Window& window() { return *window_; }
    [[nodiscard]] app::Runtime<Message>& runtime() { return runtime_; }

private:
    EditorWindow(app::Program<Message>& program, std::unique_ptr<Window> window, Options options)
        : window_(std::move(window)),
          clipboard_(options.clipboard ? options.clipboard : &Clipboard::instance()),
          clipboard_use_(system_clipboard_use(clipboard_)),
          runtime_(program,
                   options.size.width > 0 ? core::Size{options.size.width, options.size.height} : core::Size{900, 580},
                   *clipboard_),
          redraw_(options.redraw ? options.redraw : std::make_shared<std::atomic<bool>>(true)),
          rules_(options.size_rules),
          request_size_(std::move(options.request_size)) {
        compositor_.backend().set_antialiasing(options.settings.antialiasing);
    }

    // The system clipboard's thread runs while a window that uses it is open.
    static std::unique_ptr<Clipboard::Use> system_clipboard_use(core::Clipboard* clipboard) {
        auto* system = dynamic_cast<Clipboard*>(clipboard);
        return system ? std::make_unique<Clipboard::Use>(*system) : nullptr;
    }

    static int physical(float logical, float scale) {
        float v = std::round(logical * (std::isfinite(scale) && scale > 0 ? scale : 1.0f));
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0f, 16384.0f)) : 900;
    }
    [[nodiscard]] core::Size logical_size() const {
        return {static_cast<float>(window_->width()) / window_->scale(),
                static_cast<float>(window_->height()) / window_->scale()};
    }

    void pump(bool timer) {
        std::vector<core::Event> events;
        window_->poll(events);
        for (auto& e : events) runtime_.queue_event(std::move(e));
        if (timer) {
            const auto now = Clock::now();
            const bool news = redraw_->exchange(false);
            if (news || runtime_.wants_tick() || now - last_tick_ >= idle_tick) {
                runtime_.queue_event(core::Tick{now});
                last_tick_ = now;
            }
        }
        // Drags ask for the pointer while the events are handled.
        core::Pointer* previous = core::set_pointer(window_.get());
        (void)runtime_.process();
        window_->set_interaction(runtime_.mouse_interaction());
        window_->want_keyboard(runtime_.wants_keyboard());
        if (auto wanted = runtime_.take_size_request()) (void)request_size(*wanted);
        compositor_.update(runtime_);
        // While the server still reads both images the damage waits; the completion that
        // frees one makes the connection readable, and the next pump draws it.
        if (compositor_.has_damage()) {
            if (auto target = window_->begin_frame()) {
                if (target->fresh) compositor_.invalidate();
                window_->present(compositor_.paint(target->pixels, window_->scale()));
            }
        }
        core::set_pointer(previous);
    }

    std::unique_ptr<Window> window_;
    core::Clipboard* clipboard_;
    std::unique_ptr<Clipboard::Use> clipboard_use_;
    app::Runtime<Message> runtime_;
    std::shared_ptr<std::atomic<bool>> redraw_;
    app::SizeRules rules_;
    SizeRequest request_size_;
    app::Compositor compositor_;
    Clock::time_point last_tick_ = Clock::now();
};

}  // namespace toolkit::x11
