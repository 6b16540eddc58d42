// The logging facade: levelled messages under module-path targets ("kavri::params"), formatted
// only when a sink would take them, written to a pluggable sink (stderr unless one is set).
// Never call it from the audio thread: it formats, allocates and does I/O.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/src/log/log_format.h"

namespace framework::log {

enum class Level : std::uint8_t { Error = 0, Warn = 1, Info = 2, Debug = 3, Trace = 4 };

[[nodiscard]] std::string_view level_name(Level level) noexcept;

struct Record {
    Level level;
    std::string_view target;
    // The event's one field, "message".
    std::string_view message;
};

class Sink {
public:
    virtual ~Sink() = default;
    // Whether a record of this level and target would be kept; asked before any formatting.
    [[nodiscard]] virtual bool enabled(Level /*level*/, std::string_view /*target*/) const noexcept { return true; }
    // Main thread or a background thread; a sink that can be called from several must lock.
    virtual void write(const Record& record) = 0;
};

// "LEVEL target: message" lines on standard error.
[[nodiscard]] std::shared_ptr<Sink> make_stderr_sink();

// Main thread. Nothing set means the stderr sink; nullptr silences everything.
void set_sink(std::shared_ptr<Sink> sink);
[[nodiscard]] std::shared_ptr<Sink> sink();
// Records above this level are dropped before formatting. Info by default.
void set_max_level(Level level) noexcept;
[[nodiscard]] Level max_level() noexcept;

[[nodiscard]] bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

// Formats "{}" placeholders with the arguments only when the record would be kept.
template <typename... Args>
void log(Level level, std::string_view target, std::string_view format, const Args&... args) {
    if (!enabled(level, target)) return;
    write(level, target, format_message(format, args...));
}

template <typename... Args>
void error(std::string_view target, std::string_view format, const Args&... args) {
    log(Level::Error, target, format, args...);
}
template <typename... Args>
void warn(std::string_view target, std::string_view format, const Args&... args) {
    log(Level::Warn, target, format, args...);
}
template <typename... Args>
void info(std::string_view target, std::string_view format, const Args&... args) {
    log(Level::Info, target, format, args...);
}
template <typename... Args>
void debug(std::string_view target, std::string_view format, const Args&... args) {
    log(Level::Debug, target, format, args...);
}
template <typename... Args>
void trace(std::string_view target, std::string_view format, const Args&... args) {
    log(Level::Trace, target, format, args...);
}

}  // namespace framework::log
