/*
 * Gathers the damage between recorded frames and repaints only those pixels; damage adds up over
 * several record calls until paint clears it, and paint returns nothing before the first record.
 */
#include "toolkit/src/app/compositor.h"

namespace toolkit::app {

void Compositor::record(core::Size size, core::Color background, const render::Region& requested) {
    render::DisplayList next(renderer_.scene(), size);
    // A first frame or a new background changes every pixel, so the whole area is damaged.
    if (!last_ || !(background == background_))
        damage_.add(core::Rectangle::with_size(size));
    else
        damage_.add(next.damage_since(*last_));
    damage_.add(requested);
    last_ = std::move(next);
    background_ = background;
    size_ = size;
}

void Compositor::invalidate() {
    damage_.clear();
    damage_.add(core::Rectangle::with_size(size_));
}

std::vector<render::PixelRect> Compositor::paint(render::PixelTarget target, float scale) {
    if (!last_ || damage_.empty()) return {};
    std::vector<render::PixelRect> rects = damage_.pixels(scale, target.width, target.height);
    backend_.render(renderer_.scene(), *last_, rects, target, scale, background_);
    damage_.clear();
    return rects;
}

}  // namespace toolkit::app
