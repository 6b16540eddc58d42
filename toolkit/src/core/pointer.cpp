/*
 * Keeps one current pointer per thread and falls back to a shared one that does nothing.
 */
#include "toolkit/src/core/pointer.h"

namespace toolkit::core {
namespace {

class InertPointer final : public Pointer {
public:
    void show(bool) override {}
    std::optional<ScreenPoint> position() override { return std::nullopt; }
    bool warp(ScreenPoint) override { return false; }
};

InertPointer inert;
thread_local Pointer* current = nullptr;

}  // namespace

Pointer& pointer() { return current ? *current : inert; }

// Nothing is deleted here; `p` must outlive its time as the current pointer.
Pointer* set_pointer(Pointer* p) {
    Pointer* old = current;
    current = p;
    return old;
}

}  // namespace toolkit::core
