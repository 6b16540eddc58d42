// One editor as a host wrapper drives it, from the host's create to its destroy: the size and
// scale before the window exists and while it does, the window in the host's window, the pumps,
// the size the editor asks the host for (passed on between pumps, never from inside one, since
// the host answers by resizing us), and the gestures a closing window left open. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/src/gui/editor_factory.h"
#include "framework/src/gui/gesture_ledger.h"

namespace framework::gui {

class EditorSession {
public:
    // Asks the host for a size (physical pixels); the wrapper knows its standard's protocol.
    using AskHost = std::function<void(PhysicalSize)>;

    EditorSession(std::shared_ptr<EditorFactory> factory, ParamGestures& gestures, AskHost ask_host);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Physical pixels at the host's scale, before the window exists too.
    [[nodiscard]] PhysicalSize size() const;
    [[nodiscard]] bool can_resize() const;
    [[nodiscard]] PhysicalSize adjust(PhysicalSize proposed) const;
    // The host's choice; adjusted first, so a size the editor does not take is never shown.
    void set_size(PhysicalSize size);
    // False for a scale that is not finite and above 0; one that would take the editor past
    // 16384 physical pixels on a side is lowered to fit.
    bool set_scale(double scale);
    [[nodiscard]] double scale() const noexcept { return scale_; }

    // Opens the window inside `parent`; an error text when it cannot.
    [[nodiscard]] std::optional<std::string> open(unsigned long parent);
    [[nodiscard]] bool is_open() const noexcept { return window_ != nullptr; }
    // Drops the window, then ends the gestures it left open. Safe when closed.
    void close();
    void show();
    void hide();

    // -1 while closed.
    [[nodiscard]] int fd() const;
    void on_fd();
    void on_timer();
    // A key the host handed over; whether the editor took it (false while closed).
    bool key(const toolkit::core::Event& key);

private:
    void after_pump();
    // The window's logical size, or the one it will open at.
    [[nodiscard]] toolkit::core::Size logical_size() const;

    std::shared_ptr<EditorFactory> factory_;
    GestureLedger ledger_;
    AskHost ask_host_;
    double scale_ = 1.0;
    std::unique_ptr<OpenEditor> window_;
    std::optional<PhysicalSize> wanted_;
};

}  // namespace framework::gui
