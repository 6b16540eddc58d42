// A fixture for the displays' event scripts: every script ends with the window closed, and by
// then each begin has its end, no value was set outside a gesture and the pointer was shown as
// often as it was hidden.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "velmar/tests/support/script.h"

namespace velmar::testing {

class DisplayScript : public ::testing::Test {
protected:
    Script& open(std::function<El()> view, toolkit::core::Size size = {200, 200}) {
        script.emplace(std::move(view), size);
        return *script;
    }
    // Closes the window and checks what every script must leave behind.
    void finish() {
        if (!script) return;
        script->close();
        EXPECT_TRUE(script->gui.balanced()) << "begins and ends do not pair, or a value was set outside a gesture";
        EXPECT_EQ(script->pointer.hides, script->pointer.shows);
        script.reset();
    }
    void TearDown() override { finish(); }

    std::optional<Script> script;
};

}  // namespace velmar::testing
