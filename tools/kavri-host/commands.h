// The commands of kavri-host.
#pragma once

#include <string>
#include <vector>

namespace kavri_host {

// Runs the command that the arguments name and returns the process exit status.
int run_command(const std::vector<std::string>& args);

}  // namespace kavri_host
