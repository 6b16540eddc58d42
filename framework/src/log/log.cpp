/*
 * Holds the process-wide sink and level limit in one registry and hands records to the sink. The
 * limit is an atomic, so a record above it is turned away without touching the sink's lock. The
 * sink is copied out as a shared_ptr under the mutex, so no registry lock is held while it runs,
 * and one replaced meanwhile lives until the call ends.
 */
#include "framework/src/log/log.h"

#include <cstdio>
#include <mutex>

namespace framework::log {

namespace {

class StderrSink final : public Sink {
public:
    void write(const Record& record) override {
        const std::lock_guard lock(mutex_);
        // The precision arguments bound each text, because a string_view need not end in a null
        // character.
        std::fprintf(stderr, "%.*s %.*s: %.*s\n", static_cast<int>(level_name(record.level).size()),
                     level_name(record.level).data(), static_cast<int>(record.target.size()), record.target.data(),
                     static_cast<int>(record.message.size()), record.message.data());
    }

private:
    std::mutex mutex_;
};

struct Registry {
    std::mutex mutex;
    std::shared_ptr<Sink> sink = make_stderr_sink();
    std::atomic<Level> max_level{Level::Info};
};

Registry& registry() {
    // Built on first use, which lets code that runs during static initialisation log too.
    static Registry instance;
    return instance;
}

}  // namespace

std::string_view level_name(Level level) noexcept {
    switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

std::shared_ptr<Sink> make_stderr_sink() { return std::make_shared<StderrSink>(); }

void set_sink(std::shared_ptr<Sink> new_sink) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.sink = std::move(new_sink);
}

std::shared_ptr<Sink> sink() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.sink;
}

void set_max_level(Level level) noexcept { registry().max_level.store(level, std::memory_order_relaxed); }

Level max_level() noexcept { return registry().max_level.load(std::memory_order_relaxed); }

bool enabled(Level level, std::string_view target) {
    // A higher value is more verbose: Debug (3) is refused while the limit is Info (2).
    if (level > max_level()) return false;
    const std::shared_ptr<Sink> current = sink();
    return current && current->enabled(level, target);
}

// Does not check the level; log() asks enabled() beforehand. The sink is fetched afresh, so it may
// differ from the one asked there.
void write(Level level, std::string_view target, std::string_view message) {
    const std::shared_ptr<Sink> current = sink();
    if (current) current->write(Record{level, target, message});
}

}  // namespace framework::log
