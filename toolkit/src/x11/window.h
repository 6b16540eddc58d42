// The editor's X11 window: a child of the host's window (or a top-level one for tests)
// on a Display connection of our own, always of the screen's default visual and depth so
// that any parent (a 32-bit ARGB one too) takes it. Translates X events into toolkit events
// in logical pixels, shows frames from two shared-memory images drawn in place (else one
// image through XPutImage), takes the keyboard only while asked to, sets pointer looks,
// and is the operating system's pointer for drags. Nothing here blocks or starts a thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/src/core/event.h"
#include "toolkit/src/core/mouse_interaction.h"
#include "toolkit/src/core/pointer.h"
#include "toolkit/src/render/backend.h"
#include "toolkit/src/render/region.h"

namespace toolkit::x11 {

struct WindowOptions {
    std::optional<unsigned long> parent;  // the host's window id; none: a top-level window
    int width = 900;                      // physical pixels
    int height = 580;
    float scale = 1.0f;  // physical pixels per logical pixel
    std::string title = "Kavri";
    bool use_shm = true;
};

class Window final : public core::Pointer {
public:
    // An error text when the display or the parent is not there.
    [[nodiscard]] static std::variant<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // All called on the GUI thread.
    [[nodiscard]] int fd() const;
    [[nodiscard]] unsigned long id() const;
    // Takes every pending X event; toolkit events are appended to `out`.
    void poll(std::vector<core::Event>& out);

    // The image to draw the next frame into: it holds the last frame shown (unless `fresh`),
    // so only what changed needs drawing. None while the server still reads every image;
    // the completion that frees one makes the connection readable.
    struct FrameTarget {
        render::PixelTarget pixels;
        bool fresh = false;  // holds no frame yet: draw everything
    };
    [[nodiscard]] std::optional<FrameTarget> begin_frame();
    // Shows the rectangles (physical pixels) of the frame drawn since begin_frame.
    void present(const std::vector<render::PixelRect>& damage);
    [[nodiscard]] unsigned long frames_presented() const;

    // Takes the keyboard focus (remembering who had it) or hands it back.
    void want_keyboard(bool wanted);
    [[nodiscard]] bool has_keyboard() const;
    void set_interaction(core::MouseInteraction m);
    void show();
    void hide();
    void resize(int width, int height);
    void set_scale(float scale);
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] float scale() const;
    [[nodiscard]] bool uses_shm() const;
    [[nodiscard]] bool close_requested() const;

    // core::Pointer, on the GUI thread.
    void show(bool visible) override;
    [[nodiscard]] std::optional<core::ScreenPoint> position() override;
    bool warp(core::ScreenPoint to) override;
    [[nodiscard]] int hidden_count() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit::x11
