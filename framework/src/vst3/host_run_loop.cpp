/*
 * Asks a host object for its run loop through queryInterface, folding a null object and a refusal
 * into one null result.
 */
#include "framework/src/vst3/host_run_loop.h"

namespace framework::vst3 {

Steinberg::Linux::IRunLoop* run_loop_of(Steinberg::FUnknown* object) {
    void* loop = nullptr;
    if (object == nullptr || object->queryInterface(Steinberg::Linux::IRunLoop::iid, &loop) != Steinberg::kResultOk) {
        return nullptr;
    }
    return static_cast<Steinberg::Linux::IRunLoop*>(loop);
}

}  // namespace framework::vst3
