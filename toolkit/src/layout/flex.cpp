/*
 * Lays out children along one axis in two measuring passes and a placing pass. Children that do
 * not fill take room from `available` in order, and the filling ones then divide what is left, so
 * the second loop relies on the first being complete. AxisView maps main and cross to width and
 * height, so one routine serves rows and columns.
 */
#include "toolkit/src/layout/flex.h"

#include <algorithm>
#include <cmath>

namespace toolkit::layout {
namespace {

struct AxisView {
    Axis axis;
    [[nodiscard]] float main(core::Size s) const { return axis == Axis::Horizontal ? s.width : s.height; }
    [[nodiscard]] float cross(core::Size s) const { return axis == Axis::Horizontal ? s.height : s.width; }
    [[nodiscard]] Length main(const Sizing& s) const { return axis == Axis::Horizontal ? s.width : s.height; }
    [[nodiscard]] core::Size size(float main_v, float cross_v) const {
        return axis == Axis::Horizontal ? core::Size{main_v, cross_v} : core::Size{cross_v, main_v};
    }
    [[nodiscard]] core::Point point(float main_v, float cross_v) const {
        return axis == Axis::Horizontal ? core::Point{main_v, cross_v} : core::Point{cross_v, main_v};
    }
};

}  // namespace

Node flex(Axis axis, const Limits& outer, Length width, Length height, const core::Padding& padding, float spacing,
          core::Alignment cross_align, const std::vector<FlexItem>& items) {
    const AxisView a{axis};
    const Limits limits = outer.width(width).height(height).shrink(padding);
    const std::size_t n = items.size();
    // Gaps lie between children: three with spacing 10 use 20, taken off before a child is
    // measured.
    const float total_spacing = n > 1 ? spacing * static_cast<float>(n - 1) : 0.0f;
    const float max_cross = a.cross(limits.max());

    std::vector<Node> nodes(n);
    float available = std::max(a.main(limits.max()) - total_spacing, 0.0f);
    float cross = 0.0f;
    float fill_sum = 0.0f;

    for (std::size_t i = 0; i < n; ++i) {
        float factor = a.main(items[i].sizing).fill_factor();
        if (factor > 0.0f) {
            fill_sum += factor;
            continue;
        }
        // The minimum is zero and the maximum is what earlier children left, so the last ones in
        // the line give way first.
        Limits child({0, 0}, a.size(available, max_cross));
        nodes[i] = items[i].layout(child);
        available = std::max(available - a.main(nodes[i].size()), 0.0f);
        cross = std::max(cross, a.cross(nodes[i].size()));
    }

    if (fill_sum > 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            float factor = a.main(items[i].sizing).fill_factor();
            if (factor <= 0.0f) continue;
            // With 300 left and portions 1 and 2 the shares are 100 and 200. On an infinite line
            // the share stays infinite and the minimum zero, so the child may take its content's
            // size.
            float share = std::isinf(available) ? available : available * factor / fill_sum;
            float min_main = std::isinf(share) ? 0.0f : share;
            Limits child(a.size(min_main, 0.0f), a.size(share, max_cross));
            nodes[i] = items[i].layout(child);
            cross = std::max(cross, a.cross(nodes[i].size()));
        }
    }

    float main = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) main += spacing;
        main += a.main(nodes[i].size());
    }

    const core::Size inner = limits.resolve(width, height, a.size(main, cross));
    const float cross_space = a.cross(inner);
    float cursor = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float c = core::align_offset(cross_align, cross_space, a.cross(nodes[i].size()));
        // Children are placed relative to the node's outer corner, so the padding is added here;
        // `inner` excludes it until the return.
        nodes[i].move_to(a.point(cursor, c) + core::Vector{padding.left, padding.top});
        cursor += a.main(nodes[i].size()) + spacing;
    }
    return Node(inner.expand(padding.horizontal(), padding.vertical()), std::move(nodes));
}

}  // namespace toolkit::layout
