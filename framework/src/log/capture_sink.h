// A sink that keeps every record in memory, for tests that check what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/src/log/log.h"

namespace framework::log {

struct CapturedRecord {
    Level level;
    std::string target;
    std::string message;

    friend bool operator==(const CapturedRecord&, const CapturedRecord&) = default;
};

class CaptureSink final : public Sink {
public:
    void write(const Record& record) override {
        const std::lock_guard lock(mutex_);
        records_.push_back({record.level, std::string(record.target), std::string(record.message)});
    }
    [[nodiscard]] std::vector<CapturedRecord> records() const {
        const std::lock_guard lock(mutex_);
        return records_;
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<CapturedRecord> records_;
};

// Installs a capturing sink at TRACE for the lifetime of the guard, then restores the previous
// sink and level.
class ScopedCapture {
public:
    ScopedCapture() : previous_sink_(sink()), previous_level_(max_level()) {
        set_sink(capture_);
        set_max_level(Level::Trace);
    }
    ~ScopedCapture() {
        set_sink(previous_sink_);
        set_max_level(previous_level_);
    }
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    [[nodiscard]] std::vector<CapturedRecord> records() const { return capture_->records(); }
    void clear() { capture_->clear(); }

private:
    std::shared_ptr<CaptureSink> capture_ = std::make_shared<CaptureSink>();
    std::shared_ptr<Sink> previous_sink_;
    Level previous_level_;
};

}  // namespace framework::log
