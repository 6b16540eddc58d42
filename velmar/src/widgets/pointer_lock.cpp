/*
 * Turns pointer movement into drag offsets, with the cursor hidden where its screen position can
 * be read. Locked, `raw_delta` carries the motion and `delta` gives zero; unlocked it is the other
 * way round, so adding both counts no motion twice.
 */
#include "velmar/src/widgets/pointer_lock.h"

#include <utility>

namespace velmar::widgets {

using toolkit::core::Point;
using toolkit::core::Vector;

PointerLock PointerLock::begin(Point press, bool hide) {
    PointerLock lock(press);
    if (!hide) return lock;
    toolkit::core::Pointer& pointer = toolkit::core::pointer();
    if (auto at = pointer.position()) {
        pointer.show(false);
        lock.saved_ = *at;
        lock.locked_ = true;
    }
    return lock;
}

PointerLock::PointerLock(PointerLock&& other) noexcept
    : locked_(std::exchange(other.locked_, false)), press_(other.press_), saved_(other.saved_), last_(other.last_) {}

PointerLock& PointerLock::operator=(PointerLock&& other) noexcept {
    if (this != &other) {
        // A lock held here shows its cursor before its state is overwritten, or that hide would
        // lose its show.
        release();
        locked_ = std::exchange(other.locked_, false);
        press_ = other.press_;
        saved_ = other.saved_;
        last_ = other.last_;
    }
    return *this;
}

Vector PointerLock::delta(Point point) {
    if (locked_) {
        // A NaN offset counts as having moved.
        if (!(point.x == press_.x && point.y == press_.y)) (void)toolkit::core::pointer().warp(saved_);
        return {};
    }
    const Vector d = point - last_;
    last_ = point;
    return d;
}

Vector PointerLock::raw_delta(Vector delta) const { return locked_ ? delta : Vector{}; }

void PointerLock::release() {
    // Clearing the flag first makes a repeated call, such as the destructor's after an explicit
    // release, do nothing.
    if (!std::exchange(locked_, false)) return;
    toolkit::core::pointer().show(true);
}

}  // namespace velmar::widgets
