// Every parameter's value as the editor's view was last built from it, so that a tick can tell
// whether anything outside the editor (the host's automation and modulation, a project it loads)
// moved one since: the view is built again only then. GUI thread only.
#pragma once

#include <vector>

#include "kavri/src/params/kavri_params.h"

namespace kavri::editor {

class ParamWatch {
public:
    // Takes the values as they stand.
    explicit ParamWatch(params::KavriParams& params);

    // The values as they stand become the ones seen (as a view is built from them).
    void take() noexcept;
    // Whether any value, or the host's modulation of it, differs from the one seen.
    [[nodiscard]] bool moved() const noexcept;

private:
    struct Seen {
        const framework::params::Param* param;
        float value;
        float modulation;
    };
    std::vector<Seen> seen_;
};

}  // namespace kavri::editor
