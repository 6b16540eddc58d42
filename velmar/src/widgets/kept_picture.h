// A picture kept in a widget's tree state while it looks the same: recorded again only when what
// it is drawn from (`Look`, compared whole) or its size changes. It is one piece of geometry in
// its own coordinates, which the back end keeps as pixels: an unchanged picture costs a blit, and
// the compositor sees at once that it is the one of the last frame. GUI thread only.
#pragma once

#include <optional>

#include "toolkit/src/render/command.h"
#include "toolkit/src/render/renderer.h"
#include "velmar/src/widgets/drawing.h"

namespace velmar::widgets {

template <class Look>
class KeptPicture {
public:
    // Room around the picture for what its drawing reaches past the bounds (half a stroke's width,
    // an antialiased edge), which the layer would otherwise cut off.
    static constexpr float margin = 4.0f;

    // Draws the picture of `look` over `bounds` (window coordinates). `paint(Renderer&, Rectangle)`
    // records it first when the one kept is of another look or size, into the rectangle it is
    // given: `bounds` in the picture's own coordinates.
    template <class Paint>
    void draw(toolkit::render::Renderer& r, const Look& look, const Rectangle& bounds, Paint&& paint) {
        const toolkit::core::Size size = bounds.size();
        if (!look_ || !(*look_ == look) || !(size_ == size)) {
            picture_ = recorded_layer({size.width + 2 * margin, size.height + 2 * margin}, [&](Renderer& layer) {
                paint(layer, Rectangle{margin, margin, size.width, size.height});
            });
            look_ = look;
            size_ = size;
        }
        r.draw_geometry(picture_, {bounds.x - margin, bounds.y - margin});
    }

private:
    std::optional<Look> look_;
    toolkit::core::Size size_;
    toolkit::render::Geometry picture_;
};

}  // namespace velmar::widgets
