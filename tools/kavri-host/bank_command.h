// kavri-host bank: the factory bank compiled into this host, as the tools that judge its voicing
// read it.
#pragma once

#include <string>
#include <vector>

namespace kavri_host {

// `bank [--json]`: one line per sound (index, name, type, vowel table, model, character tags and
// F1/F2 as the voice places them at rest), or one JSON array. Returns the exit status.
int command_bank(const std::vector<std::string>& args);

}  // namespace kavri_host
