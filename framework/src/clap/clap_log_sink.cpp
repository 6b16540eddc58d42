/*
 * Forwards log records to the host's log callback as single lines with a CLAP severity.
 */
#include "framework/src/clap/clap_log_sink.h"

#include <string>

namespace framework::clap {

void ClapLogSink::write(const log::Record& record) {
    std::int32_t severity = log_debug;
    switch (record.level) {
    case log::Level::Error: severity = log_error; break;
    case log::Level::Warn: severity = log_warning; break;
    case log::Level::Info: severity = log_info; break;
    // CLAP has no severity below debug, so both levels share it.
    case log::Level::Debug:
    case log::Level::Trace: severity = log_debug; break;
    }
    std::string line(record.target);
    line += ": ";
    line += record.message;
    // The pointer is valid only during this call.
    host_log_.log(&host_, severity, line.c_str());
}

}  // namespace framework::clap
