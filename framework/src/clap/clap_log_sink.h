// The logging facade's records sent to a CLAP host's log.
#pragma once

#include "framework/src/clap/abi.h"
#include "framework/src/log/log.h"

namespace framework::clap {

class ClapLogSink final : public log::Sink {
public:
    ClapLogSink(const Host& host, const HostLog& host_log) : host_(host), host_log_(host_log) {}
    // Main thread or a background thread: the host's log is thread-safe.
    void write(const log::Record& record) override;

private:
    const Host& host_;
    const HostLog& host_log_;
};

}  // namespace framework::clap
