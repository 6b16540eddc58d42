// The window's frames as the server reads them: two MIT-SHM images that frames are drawn
// into in place and shown in turn, so the next frame is drawn while the server may still
// read the last, and no frame waits on a round trip. Each put asks for a completion event;
// an image is free again once the server has processed its last put. Without shared memory
// (a remote display) one plain image goes by XPutImage, which copies before it returns.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <optional>
#include <vector>

#include "toolkit/src/render/backend.h"
#include "toolkit/src/render/region.h"

namespace toolkit::x11 {

class FrameImages {
public:
    FrameImages(Display* display, Visual* visual, int depth, bool use_shm)
        : display_(display), visual_(visual), depth_(depth), use_shm_(use_shm) {}
    ~FrameImages() { destroy(); }
    FrameImages(const FrameImages&) = delete;
    FrameImages& operator=(const FrameImages&) = delete;

    struct Target {
        render::PixelTarget pixels;
        bool fresh = false;  // holds no earlier frame
    };
    // The image for the next frame of `width` × `height`, brought up to the last frame shown;
    // none while the server still reads it (or when no image can be made).
    [[nodiscard]] std::optional<Target> begin(int width, int height);
    // Shows the drawn image's rectangles in `drawable`.
    void present(Drawable drawable, GC gc, const std::vector<render::PixelRect>& damage);
    // Shows part of the last frame again (for Expose).
    void repaint(Drawable drawable, GC gc, int x, int y, int width, int height);

    [[nodiscard]] bool uses_shm() const { return count_ == 2; }
    [[nodiscard]] unsigned long frames_presented() const { return presented_; }

private:
    struct Image {
        XImage* image = nullptr;
        XShmSegmentInfo shm{};
        bool attached = false;
        std::vector<std::uint8_t> plain;
        unsigned long busy_until = 0;  // serial of the last put that reads it
        bool holds_frame = false;
        // Areas shown from the other image since this one was: copied over before it is drawn.
        std::vector<render::PixelRect> behind;
        bool behind_overflow = false;
    };
    bool make(int width, int height);
    bool make_shm(Image& img, int width, int height);
    void destroy();
    void destroy(Image& img);
    [[nodiscard]] bool busy(const Image& img) const;
    void put(Image& img, Drawable drawable, GC gc, const render::PixelRect& r, bool notify);
    static void copy(const Image& from, Image& to, const render::PixelRect& r);

    Display* display_;
    Visual* visual_;
    int depth_;
    bool use_shm_;
    Image images_[2];
    int count_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;  // no image could be made at this size
    int front_ = -1;       // the image last shown
    int drawing_ = -1;     // the image handed out by begin
    unsigned long presented_ = 0;
};

}  // namespace toolkit::x11
