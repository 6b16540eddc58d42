// Geometry kept between frames: drawn again only when cleared or when its size changes.
// Back ends may also keep the pixels of cached geometry, so a static layer is a blit.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/src/render/frame.h"

namespace toolkit::render {

class Cache {
public:
    void clear() { geometry_.reset(); }
    // The cached geometry for `size`, drawing it with `draw` first when needed.
    [[nodiscard]] Geometry draw(core::Size size, const std::function<void(Frame&)>& draw);

private:
    std::optional<Geometry> geometry_;
    core::Size size_;
};

}  // namespace toolkit::render
