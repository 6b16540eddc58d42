// Golden images of the widgets under tests/golden: VELMAR_UPDATE_GOLDEN=1 rewrites them. Every
// picture is also written at four times the size next to the build, to look at closely.
#pragma once

#include <string>

#include "toolkit/src/widgets/container.h"
#include "toolkit/tests/support/harness.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/tests/support/script.h"

namespace velmar::testing {

// The editor's window background, under the panels.
inline const toolkit::widgets::ContainerStyle backdrop = [] {
    toolkit::widgets::ContainerStyle s;
    s.background = widgets::Palette::bg_1;
    return s;
}();

// `content` centred in a box of w × h.
inline El cell(El content, float w, float h) {
    return toolkit::widgets::Container<ParamMessage>(std::move(content))
        .width(toolkit::layout::px(w))
        .height(toolkit::layout::px(h))
        .center();
}

// The whole window on its background, `content` inset by 10 px.
inline El page(El content) {
    return toolkit::widgets::Container<ParamMessage>(std::move(content))
        .padding(toolkit::core::Padding(10, 10))
        .width(toolkit::layout::Length::fill())
        .height(toolkit::layout::Length::fill())
        .style(backdrop);
}

inline void expect_golden(Script& script, const std::string& name, double max_fraction = 0.002) {
    toolkit::app::Offscreen large;
    (void)large.render(script.runtime(), 4.0f);
    (void)std::system(("mkdir -p '" + std::string(VELMAR_OUTPUT_DIR) + "'").c_str());
    EXPECT_EQ(large.write_png(std::string(VELMAR_OUTPUT_DIR) + "/" + name + "@4x.png"), "");
    toolkit::app::Offscreen offscreen;
    (void)offscreen.render(script.runtime(), 1.0f);
    toolkit::testing::expect_golden_in(offscreen, name, VELMAR_GOLDEN_DIR, VELMAR_OUTPUT_DIR, "VELMAR_UPDATE_GOLDEN",
                                       max_fraction);
}

}  // namespace velmar::testing
