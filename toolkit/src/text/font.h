// A font by family and weight, resolved against the loaded faces when text is shaped.
#pragma once

#include <string>

namespace toolkit::text {

enum class Weight { Normal = 400, Medium = 500, Semibold = 600, Bold = 700 };

struct Font {
    std::string family = "Geist";
    Weight weight = Weight::Normal;

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace toolkit::text
