// Where the sounding voice went on the vowel pad: up to 24 points, oldest first, one added per
// tick while a voice sounds and one dropped per tick after it stops. Its room is taken once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kavri::editor::displays {

struct VowelPoint {
    float x = 0.0f;  // vowel pad units, 0..1
    float y = 0.0f;
    friend bool operator==(const VowelPoint&, const VowelPoint&) = default;
};

class VowelTrail {
public:
    static constexpr std::size_t capacity = 24;

    VowelTrail() { points_.reserve(capacity); }

    // A full trail first drops its oldest point.
    void push(VowelPoint p) {
        if (points_.size() == capacity) drop_oldest();
        points_.push_back(p);
    }
    void drop_oldest() {
        if (!points_.empty()) points_.erase(points_.begin());
    }
    [[nodiscard]] std::span<const VowelPoint> points() const { return points_; }
    [[nodiscard]] std::size_t size() const { return points_.size(); }
    [[nodiscard]] bool empty() const { return points_.empty(); }

private:
    std::vector<VowelPoint> points_;
};

}  // namespace kavri::editor::displays
