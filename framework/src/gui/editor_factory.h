// What a host wrapper asks of a plug-in's editor: a window opened inside the host's window and
// pumped from the host's loop (its descriptor when readable, a 15 ms timer), resized and rescaled
// by the host. Made once per instance by the plug-in; it opens a new window each time the host
// shows the editor. Sizes here are physical pixels at the host's scale.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "framework/src/gui/editor_state.h"
#include "framework/src/plugin/param_gestures.h"
#include "toolkit/src/app/size_rules.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/app/editor_size.h"

namespace framework::gui {

using toolkit::app::PhysicalSize;

// The pump interval the editor asks the host for.
inline constexpr std::uint32_t frame_timer_ms = 15;

// One editor window in the host's window; closed when dropped. Every call on the GUI (main) thread.
class OpenEditor {
public:
    virtual ~OpenEditor() = default;
    [[nodiscard]] virtual int fd() const = 0;
    virtual void on_fd() = 0;
    virtual void on_timer() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void resize(PhysicalSize size) = 0;
    virtual void set_scale(float scale) = 0;
    [[nodiscard]] virtual PhysicalSize size() const = 0;
    // A key the host handed to its view rather than to our window; whether the editor took it
    // (a key it does not take stays the host's).
    virtual bool key(const toolkit::core::Event&) { return false; }
};

struct OpenRequest {
    unsigned long parent = 0;       // the host's X11 window
    toolkit::app::EditorSize size;  // logical size and the host's scale to open at
    // Called from inside a pump when the editor wants another size; whether it was passed on.
    std::function<bool(PhysicalSize)> request_size;
};

class EditorFactory {
public:
    virtual ~EditorFactory() = default;
    // GUI thread. The window's parameter gestures go to `gestures`; an error text when the window
    // cannot be made (no display, the parent gone).
    [[nodiscard]] virtual std::variant<std::unique_ptr<OpenEditor>, std::string> open(ParamGestures& gestures,
                                                                                      const OpenRequest& request) = 0;
    // The size the next window opens at.
    [[nodiscard]] virtual EditorState& state() = 0;
    [[nodiscard]] virtual const toolkit::app::SizeRules& size_rules() const = 0;
};

}  // namespace framework::gui
