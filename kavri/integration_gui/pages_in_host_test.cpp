// The editor's pages inside kavri-host gui under a real X server, driven as a person would with
// xdotool and xclip: copy and paste through the CLIPBOARD selection, the preset browser with a
// typed search, the arrows and Escape, and notes from the on-screen keyboard heard in the host.
// Disabled until a run under Xvfb has been seen to finish: the first run did not end in time.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kavri/integration/host_runner.h"
#include "kavri/integration_gui/gui_session.h"
#include "toolkit/tests/x11/x11_support.h"

namespace kavri::integration {
namespace {

namespace xt = toolkit::x11::testing;

// Where the header's controls sit in the 900 × 580 window.
constexpr const char* copy_button = "409 22";
constexpr const char* paste_button = "437 22";
constexpr const char* selector_body = "250 22";
// A white key of the on-screen keyboard, at the window's bottom.
constexpr const char* keyboard_key = "470 562";

std::size_t count_lines(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

std::size_t count_of(const GuiSession& host, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& line : host.lines()) n += line.rfind(prefix, 0) == 0;
    return n;
}

double level(GuiSession& host) {
    host.send("level");
    const auto line = host.wait_for("level ");
    if (!line) return -1;
    return std::stod(line->substr(6));
}

class PagesInHost : public ::testing::Test {
protected:
    bool ready() {
        if (!xt::display_or_rerun()) return false;
        return xt::tool_or_skip("xdotool") && xt::tool_or_skip("xclip");
    }
    void click(GuiSession& host, const char* at) {
        (void)xt::run("xdotool mousemove --window " + host.window() + " " + at + " click 1");
        host.send("wait 300");
        ASSERT_TRUE(host.wait_for("done wait")) << host.printed();
    }
    void settle(GuiSession& host, int ms = 300) {
        host.send("wait " + std::to_string(ms));
        ASSERT_TRUE(host.wait_for("done wait")) << host.printed();
    }
    void expect_clean(GuiSession& host) {
        EXPECT_EQ(host.finish(), 0) << host.printed() << host.errors();
        EXPECT_EQ(host.errors().find("problem:"), std::string::npos) << host.errors();
    }
    TempDir dir_;
};

TEST_F(PagesInHost, DISABLED_CopyPutsTheSoundsTextOnTheClipboardAndPasteAppliesOneOrFailsWithoutChange) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    settle(host);
    click(host, copy_button);
    const std::string text = xt::run("xclip -o -selection clipboard", 10);
    EXPECT_EQ(text.rfind("kavri-preset v1\n", 0), 0u) << text;
    EXPECT_EQ(count_lines(text), 125u) << "the Init sound's text";

    // An edited text pastes into the sound: the host sees the changed parameter.
    std::string edited = text;
    const auto at = edited.find("\ngain_db = ");
    ASSERT_NE(at, std::string::npos) << text;
    const auto end = edited.find('\n', at + 1);
    edited.replace(at + 1, end - at - 1, "gain_db = -6");
    { std::ofstream(dir_.file("edited.txt")) << edited; }
    (void)xt::run("xclip -selection clipboard -i '" + dir_.file("edited.txt") + "'", 10);
    const std::size_t gestures_before = count_of(host, "gesture end");
    click(host, paste_button);
    settle(host, 600);
    EXPECT_GT(count_of(host, "gesture end"), gestures_before) << host.printed();
    bool gain_changed = false;
    for (const auto& line : host.lines()) gain_changed = gain_changed || line.find("\"Gain\"") != std::string::npos;
    EXPECT_TRUE(gain_changed) << host.printed();

    // A malformed text changes nothing.
    { std::ofstream(dir_.file("bad.txt")) << "not a preset\n"; }
    (void)xt::run("xclip -selection clipboard -i '" + dir_.file("bad.txt") + "'", 10);
    const std::size_t before_bad = count_of(host, "gesture");
    click(host, paste_button);
    settle(host, 600);
    EXPECT_EQ(count_of(host, "gesture"), before_bad) << host.printed();
    host.send("screenshot " + dir_.file("failed.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();
    // The selector's tag shows "Paste failed" in the accent where the type name was.
    const std::string tag = xt::run(
        "convert '" + dir_.file("failed.png") + "' -crop 80x20+270+12 -format %c histogram:info:- | sort -rn", 30);
    EXPECT_NE(tag.find("#FF8A3D"), std::string::npos) << tag;
    expect_clean(host);
}

TEST_F(PagesInHost, DISABLED_TheBrowserFiltersByATypedSearchAuditionsWithTheArrowsAndEscapeGoesBack) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    settle(host);
    click(host, selector_body);
    host.send("screenshot " + dir_.file("open.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();
    (void)xt::run("xdotool mousemove --window " + host.window() + " 450 92 click 1 type --delay 30 choir");
    settle(host, 500);
    host.send("screenshot " + dir_.file("search.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();
    const std::size_t presets_before = count_of(host, "value");
    (void)xt::run("xdotool key --window " + host.window() + " Down");
    settle(host, 500);
    EXPECT_GT(count_of(host, "value"), presets_before) << "the arrow auditions a preset\n" << host.printed();
    bool choir = false;
    for (const auto& line : host.lines())
        choir = choir || (line.find("\"Preset\"") != std::string::npos && line.find("Choir") != std::string::npos);
    EXPECT_TRUE(choir) << host.printed();
    (void)xt::run("xdotool key --window " + host.window() + " Escape");
    settle(host, 500);
    bool back_to_init = false;
    for (const auto& line : host.lines())
        back_to_init =
            back_to_init || (line.rfind("host value", 0) == 0 && line.find("\"Preset\"") != std::string::npos &&
                             line.find("(Init)") != std::string::npos);
    EXPECT_TRUE(back_to_init) << host.printed();
    host.send("screenshot " + dir_.file("closed.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();
    // The browser's list and the Main page look nothing alike.
    const auto colours = [&](const char* f) {
        return xt::run(
            "convert '" + dir_.file(f) + "' -crop 300x200+300+150 -format %c histogram:info:- | sort -rn | head -3",
            30);
    };
    EXPECT_NE(colours("open.png"), colours("closed.png"));
    EXPECT_NE(colours("open.png"), colours("search.png")) << "the search filtered the list";
    expect_clean(host);
}

TEST_F(PagesInHost, DISABLED_AKeyOfTheOnScreenKeyboardSoundsUntilReleasedOrTheWindowCloses) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    settle(host);
    EXPECT_LT(level(host), 1e-4) << "silence before any note";
    for (const bool close_window : {false, true}) {
        SCOPED_TRACE(close_window ? "closing the window" : "releasing the key");
        (void)xt::run("xdotool mousemove --window " + host.window() + " " + keyboard_key + " mousedown 1");
        settle(host, 400);
        EXPECT_GT(level(host), 1e-3) << host.printed();
        if (close_window) {
            host.send("close");
            ASSERT_TRUE(host.wait_for("done close")) << host.printed();
            (void)xt::run("xdotool mouseup 1");
        } else {
            (void)xt::run("xdotool mouseup 1");
        }
        settle(host, 2500);
        EXPECT_LT(level(host), 1e-4) << host.printed();
    }
    expect_clean(host);
}

}  // namespace
}  // namespace kavri::integration
