/*
 * Keeps one or two images holding a window's frames and sends their changed parts to the server. A
 * frame goes through begin, which picks an image, brings it level with the last frame and hands
 * out its memory, and then present, which sends the damaged rectangles and makes that image the
 * front one. repaint sends from the front image again. The methods share front_, drawing_ and each
 * image's list of areas it is behind by. present without a begin before it does nothing, and a new
 * size throws the old images away.
 */
#include "toolkit/src/x11/frame_images.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "toolkit/src/x11/error_trap.h"

namespace toolkit::x11 {
namespace {

// More pieces than this behind an image: copy it whole instead.
constexpr std::size_t max_behind = 32;

}  // namespace

bool FrameImages::make_shm(Image& img, int width, int height) {
    // The XImage keeps a pointer to img.shm, so this Image must stay where it is in memory for as
    // long as the XImage lives.
    img.image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &img.shm,
                                static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!img.image) return false;
    img.shm.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(img.image->bytes_per_line) * img.image->height, IPC_CREAT | 0600);
    void* addr = img.shm.shmid >= 0 ? shmat(img.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (addr != reinterpret_cast<void*>(-1)) {
        img.shm.shmaddr = img.image->data = static_cast<char*>(addr);
        img.shm.readOnly = False;
        ErrorTrap trap(display_);  // a remote display refuses shared memory
        XShmAttach(display_, &img.shm);
        // A refused attach comes back as an error only later. The sync brings it in before the
        // trap is asked.
        XSync(display_, False);
        img.attached = !trap.failed();
        if (!img.attached) shmdt(addr);
    }
    // Marked for removal now; it lives until both sides detach.
    if (img.shm.shmid >= 0) shmctl(img.shm.shmid, IPC_RMID, nullptr);
    if (!img.attached) {
        img.image->data = nullptr;
        XDestroyImage(img.image);
        img.image = nullptr;
        return false;
    }
    return true;
}

bool FrameImages::make(int width, int height) {
    destroy();
    if (use_shm_ && XShmQueryExtension(display_)) {
        // Both images or neither: if the second fails, the first is released too. use_shm_ then
        // stays off, so later sizes go straight to the plain image.
        if (make_shm(images_[0], width, height) && make_shm(images_[1], width, height)) {
            count_ = 2;
        } else {
            destroy();
            use_shm_ = false;
        }
    }
    // Set even if no image gets made, because begin compares against this size to avoid trying
    // again.
    width_ = width;
    height_ = height;
    if (count_ == 0) {
        Image& img = images_[0];
        // Four bytes a pixel without row padding: 900 × 580 takes 2,088,000 bytes in rows of 3600.
        img.plain.assign(static_cast<std::size_t>(width) * height * 4, 0);
        img.image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(img.plain.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
        if (img.image) count_ = 1;
    }
    // Frames are drawn as 32-bit words; a server that packs pixels otherwise gets none.
    for (int i = 0; i < count_; ++i) {
        if (images_[i].image->bits_per_pixel != 32) {
            destroy();
            return false;
        }
    }
    return count_ > 0;
}

void FrameImages::destroy(Image& img) {
    if (!img.image) return;
    if (img.attached) {
        XShmDetach(display_, &img.shm);
        // The server must let go of the segment before it goes.
        XSync(display_, False);
        shmdt(img.shm.shmaddr);
    }
    img.image->data = nullptr;  // the pixels are ours (shared memory or `plain`), not Xlib's
    XDestroyImage(img.image);
    img = Image{};
}

void FrameImages::destroy() {
    for (Image& img : images_) destroy(img);
    count_ = 0;
    front_ = drawing_ = -1;
}

// The last known serial moves on only as events and replies are read from the connection, so an
// image stays busy until the caller polls. Zero means that no put is outstanding.
bool FrameImages::busy(const Image& img) const {
    return img.busy_until != 0 && LastKnownRequestProcessed(display_) < img.busy_until;
}

void FrameImages::copy(const Image& from, Image& to, const render::PixelRect& r) {
    const int stride = from.image->bytes_per_line;
    for (int y = r.y; y < r.y + r.height; ++y) {
        // With a stride of 3600, x = 10 and y = 2 start at byte 2 × 3600 + 40 = 7240. The same
        // offset serves both images because they have the same size and format.
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(r.x) * 4;
        std::memcpy(to.image->data + at, from.image->data + at, static_cast<std::size_t>(r.width) * 4);
    }
}

std::optional<FrameImages::Target> FrameImages::begin(int width, int height) {
    if (count_ == 0 || width != width_ || height != height_) {
        // Images that could not be made at this size are not tried again on every pump.
        if (failed_ && width == width_ && height == height_) return std::nullopt;
        failed_ = !make(width, height);
        if (failed_) return std::nullopt;
    }
    // With two images this is the one not on show; a single image is drawn over in place and needs
    // no catching up.
    const int back = count_ == 1 || front_ < 0 ? 0 : 1 - front_;
    Image& img = images_[back];
    // Checked before anything is written, since the server may still be reading these pixels.
    if (busy(img)) return std::nullopt;
    bool fresh = false;
    if (back != front_ && front_ >= 0) {
        const Image& shown = images_[front_];
        if (!img.holds_frame || img.behind_overflow)
            copy(shown, img, {0, 0, width_, height_});
        else
            for (const auto& r : img.behind) copy(shown, img, r);
    } else if (!img.holds_frame) {
        fresh = true;
    }
    img.behind.clear();
    img.behind_overflow = false;
    img.holds_frame = true;
    drawing_ = back;
    return Target{{reinterpret_cast<std::uint8_t*>(img.image->data), width_, height_, img.image->bytes_per_line},
                  fresh};
}

void FrameImages::put(Image& img, Drawable drawable, GC gc, const render::PixelRect& r, bool notify) {
    // Cut to the image: at a width of 900, x = 880 with width 50 leaves 20 columns.
    const int x = std::clamp(r.x, 0, width_), y = std::clamp(r.y, 0, height_);
    const int w = std::clamp(r.width, 0, width_ - x), h = std::clamp(r.height, 0, height_ - y);
    if (w == 0 || h == 0) return;
    if (img.attached) {
        // Read before the put, so this is the put's own serial.
        if (notify) img.busy_until = NextRequest(display_);
        XShmPutImage(display_, drawable, gc, img.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                     notify ? True : False);
    } else {
        XPutImage(display_, drawable, gc, img.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    }
}

void FrameImages::present(Drawable drawable, GC gc, const std::vector<render::PixelRect>& damage) {
    if (drawing_ < 0) return;
    Image& img = images_[drawing_];
    // Only the last rectangle asks for completion. Requests are handled in order, so its serial
    // covers the earlier ones too.
    for (std::size_t i = 0; i < damage.size(); ++i) put(img, drawable, gc, damage[i], i + 1 == damage.size());
    XFlush(display_);
    if (count_ == 2) {
        Image& other = images_[1 - drawing_];
        for (const auto& r : damage) other.behind.push_back(r);
        if (other.behind.size() > max_behind) other.behind_overflow = true;
    }
    front_ = drawing_;
    drawing_ = -1;
    ++presented_;
}

void FrameImages::repaint(Drawable drawable, GC gc, int x, int y, int width, int height) {
    if (front_ < 0) return;  // nothing shown yet: the first frame paints it all
    // Asking for completion keeps this image from being drawn into after the next present while
    // the server still reads it for this copy.
    put(images_[front_], drawable, gc, {x, y, width, height}, true);
    XFlush(display_);
}

}  // namespace toolkit::x11
