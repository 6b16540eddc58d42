/*
 * Records geometry through a frame on a miss and otherwise returns what the last draw recorded.
 */
#include "toolkit/src/render/cache.h"

namespace toolkit::render {

Geometry Cache::draw(core::Size size, const std::function<void(Frame&)>& draw) {
    if (geometry_ && size_ == size) return *geometry_;
    Frame frame(size);
    draw(frame);
    geometry_ = frame.into_geometry(true);
    size_ = size;
    return *geometry_;
}

}  // namespace toolkit::render
