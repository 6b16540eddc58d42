// A recorded scene as what it shows: every drawing command with the window area it can
// touch (after its translation and clips) and a digest of its look there. Two lists tell
// which parts of the window differ, so a frame repaints only those.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/src/render/command.h"
#include "toolkit/src/render/region.h"
#include "toolkit/src/render/renderer.h"

namespace toolkit::render {

class DisplayList {
public:
    struct Item {
        core::Rectangle bounds;  // absolute, clipped; empty when nothing of it can show
        std::uint64_t key = 0;   // equal keys draw equal pixels
    };

    DisplayList() = default;
    // One item per drawing command of the base list and then of the overlay list, in order.
    DisplayList(const Scene& scene, core::Size viewport);

    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] core::Size viewport() const { return viewport_; }

    // Where this list's pixels may differ from `previous`'s: the area of every item that the
    // other list lacks or draws in another order.
    [[nodiscard]] Region damage_since(const DisplayList& previous) const;

private:
    std::vector<Item> items_;
    core::Size viewport_;
};

// What a quad can touch in its own coordinates: its bounds and its shadow, with the fringe
// that antialiasing and snapping to device pixels reach.
[[nodiscard]] core::Rectangle quad_reach(const Quad& quad);

// What a quad can touch in its own coordinates: its bounds and its shadow, with the fringe
// that antialiasing and snapping to device pixels reach.
[[nodiscard]] core::Rectangle quad_reach(const Quad& quad);

// A digest of one command's look in its own coordinates.
[[nodiscard]] std::uint64_t fingerprint(const Command& command);

// What a list of commands can touch in its own coordinates, and a digest of what it draws.
struct CommandSummary {
    core::Rectangle bounds;
    std::uint64_t fingerprint = 0;
};
[[nodiscard]] CommandSummary summarize(const std::vector<Command>& commands);

}  // namespace toolkit::render
