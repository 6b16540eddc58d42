// One drag with the cursor hidden and held where it was pressed, so that a long drag never runs
// into the screen edge. While locked, the hand's motion comes from the window's raw pointer
// deltas (which leave out our own warps back); a move of the cursor away from the press point
// only sends it back. When the cursor's position cannot be read the drag follows the pointer
// with the cursor visible. Each hide is paired with exactly one show: on release, on being
// replaced, or when the widget state holding the lock is dropped. GUI thread only.
#pragma once

#include <optional>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/pointer.h"

namespace velmar::widgets {

class PointerLock {
public:
    // Records `press`; with `hide`, reads the cursor's screen position and, if that works, hides
    // the cursor and locks.
    [[nodiscard]] static PointerLock begin(toolkit::core::Point press, bool hide);

    PointerLock(PointerLock&& other) noexcept;
    PointerLock& operator=(PointerLock&& other) noexcept;
    PointerLock(const PointerLock&) = delete;
    PointerLock& operator=(const PointerLock&) = delete;
    ~PointerLock() { release(); }

    // The offset a cursor move to `point` adds to the drag: unlocked, the motion since the
    // previous move; locked, nothing, and the cursor is sent back when it left the press point
    // (the move that the warp itself causes lands there and warps no more).
    [[nodiscard]] toolkit::core::Vector delta(toolkit::core::Point point);
    // The offset a raw pointer delta adds: all of it while locked, nothing otherwise (the moves
    // carry the motion then).
    [[nodiscard]] toolkit::core::Vector raw_delta(toolkit::core::Vector delta) const;

    // Shows the cursor again if it was hidden; the lock is unlocked after.
    void release();

    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] toolkit::core::Point press() const { return press_; }
    [[nodiscard]] toolkit::core::ScreenPoint saved() const { return saved_; }

private:
    explicit PointerLock(toolkit::core::Point press) : press_(press), last_(press) {}

    bool locked_ = false;
    toolkit::core::Point press_;
    toolkit::core::ScreenPoint saved_;
    toolkit::core::Point last_;
};

}  // namespace velmar::widgets
