// What a host gets when our code throws inside one of its calls: that call's failure value. No
// exception may cross a C ABI or COM boundary, so every entry point runs its body through one of
// these.
#pragma once

#include <exception>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/src/log/log.h"

namespace framework {

namespace detail {

inline void log_escaped(std::string_view call, const char* what) noexcept {
    try {
        log::error("framework", "{} failed: {}", call, what);
    } catch (...) {  // the log itself failed; the call's failure value still goes back
    }
}

}  // namespace detail

// Main thread: runs `body`; on any exception logs it and returns `on_failure` instead.
template <typename R, typename Body>
[[nodiscard]] R guarded(std::string_view call, R on_failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        detail::log_escaped(call, e.what());
    } catch (...) {
        detail::log_escaped(call, "an unknown exception");
    }
    return on_failure;
}

// Main thread: the same for calls whose failure the host cannot see.
template <typename Body>
void guarded_void(std::string_view call, Body&& body) noexcept {
    (void)guarded(call, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

// Audio thread: like `guarded`, without logging, which would format and allocate there.
template <typename R, typename Body>
[[nodiscard]] R guarded_realtime(R on_failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return on_failure;
    }
}

// Either thread, for results that tell running out of memory apart from other failures (VST3's
// kOutOfMemory beside kResultFalse).
template <typename R, typename Body>
[[nodiscard]] R guarded_with_memory(std::string_view call, R on_failure, R on_no_memory, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return on_no_memory;
    } catch (const std::exception& e) {
        detail::log_escaped(call, e.what());
    } catch (...) {
        detail::log_escaped(call, "an unknown exception");
    }
    return on_failure;
}

}  // namespace framework
