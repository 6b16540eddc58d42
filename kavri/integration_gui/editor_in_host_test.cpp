// The editor inside a host: kavri-host gui opens Kavri.clap and Kavri.vst3 in a window of its
// own under a real X server, resizes it with xdotool as a window manager would, takes pictures,
// and opens and closes it again and again; the host checks every call the plug-in makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kavri/integration/host_runner.h"
#include "kavri/integration_gui/gui_session.h"
#include "toolkit/tests/x11/x11_support.h"

namespace kavri::integration {
namespace {

namespace xt = toolkit::x11::testing;

// The editor paints its window column on #08090A; the host's own is black.
constexpr const char* editor_background = "#08090A";

struct Picture {
    int width = 0;
    int height = 0;
    std::string colours;  // the distinct colours, most common first
};

Picture picture_of(const std::string& path) {
    Picture p;
    const std::string size = xt::run("identify -format '%w %h' '" + path + "'", 60);
    std::sscanf(size.c_str(), "%d %d", &p.width, &p.height);
    p.colours = xt::run("convert '" + path + "' -format %c histogram:info:- | sort -rn", 60);
    return p;
}

class EditorInHost : public ::testing::TestWithParam<const char*> {
protected:
    bool ready() {
        if (!xt::display_or_rerun()) return false;
        return xt::tool_or_skip("xdotool") && xt::tool_or_skip("identify");
    }
    void expect_clean(GuiSession& host) {
        EXPECT_EQ(host.finish(), 0) << host.printed() << host.errors();
        EXPECT_EQ(host.errors().find("problem:"), std::string::npos) << host.errors();
    }
    TempDir dir_;
};

TEST_P(EditorInHost, OpensEmbeddedAt900x580AndResizesTo1575x1015AndBack) {
    if (!ready()) return;
    GuiSession host(GetParam(), {});
    ASSERT_FALSE(host.window().empty()) << host.printed() << host.errors();
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    host.send("screenshot " + dir_.file("small.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();

    // The window manager makes the host's window larger; the host hands the size to the editor.
    (void)xt::run("xdotool windowsize " + host.window() + " 1575 1015");
    ASSERT_TRUE(host.wait_for("editor size 1575x1015")) << host.printed();
    host.send("screenshot " + dir_.file("large.png"));
    ASSERT_TRUE(host.wait_for("done screenshot")) << host.printed();
    // Beyond what the editor takes, the host is held to its largest size, and back.
    (void)xt::run("xdotool windowsize " + host.window() + " 2400 1400");
    host.send("wait 300");
    ASSERT_TRUE(host.wait_for("done wait")) << host.printed();
    (void)xt::run("xdotool windowsize " + host.window() + " 900 580");
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed();
    expect_clean(host);

    for (const auto& [file, w, h] : {std::tuple{"small.png", 900, 580}, std::tuple{"large.png", 1575, 1015}}) {
        const Picture p = picture_of(dir_.file(file));
        EXPECT_EQ(p.width, w) << file;
        EXPECT_EQ(p.height, h) << file;
        // Every pixel is the editor's: it fills the host's window at either size.
        EXPECT_NE(p.colours.find(editor_background), std::string::npos) << file << ": " << p.colours;
        EXPECT_EQ(p.colours.find("#000000"), std::string::npos) << file << ": " << p.colours;
    }
}

TEST_P(EditorInHost, PicturesOfEachPageAtBothSizes) {
    if (!ready()) return;
    for (const char* page : {"0", "1", "2"}) {
        for (const char* size : {"900x580", "1575x1015"}) {
            SCOPED_TRACE(std::string("page ") + page + " at " + size);
            const std::string file = dir_.file(std::string("page") + page + "-" + size + ".png");
            GuiSession host(GetParam(), {"--size", size, "--screenshot", file, "--after", "400"},
                            {std::string("MORVA_PAGE=") + page});
            ASSERT_TRUE(host.wait_for("screenshot ")) << host.printed() << host.errors();
            expect_clean(host);
            const Picture p = picture_of(file);
            EXPECT_EQ(std::to_string(p.width) + "x" + std::to_string(p.height), size);
            EXPECT_NE(p.colours.find(editor_background), std::string::npos) << p.colours;
        }
    }
}

TEST_P(EditorInHost, TwentyOpenCloseCyclesLeaveNoWindowTimerOrDescriptorBehind) {
    if (!ready()) return;
    GuiSession host(GetParam(), {});
    ASSERT_TRUE(host.wait_for("editor size")) << host.printed() << host.errors();
    host.send("cycle 20");
    const auto descriptors = host.wait_for("descriptors after the first close", std::chrono::seconds(120));
    ASSERT_TRUE(descriptors) << host.printed() << host.errors();
    int first = -1, last = -2;
    std::sscanf(descriptors->c_str(), "descriptors after the first close %d, after the last %d", &first, &last);
    EXPECT_EQ(first, last) << *descriptors;
    ASSERT_TRUE(host.wait_for("done cycle")) << host.printed();
    host.send("close");
    ASSERT_TRUE(host.wait_for("done close")) << host.printed();
    expect_clean(host);
    int closes = 0;
    for (const std::string& line : host.lines()) {
        if (line.rfind("closed:", 0) != 0) continue;
        ++closes;
        EXPECT_EQ(line, "closed: timers 0 fds 0 children 0");
    }
    EXPECT_EQ(closes, 22);  // the 21 of the cycles, and the last
}

INSTANTIATE_TEST_SUITE_P(Standards, EditorInHost, ::testing::Values(KAVRI_CLAP_PATH, KAVRI_BUNDLE),
                         [](const auto& param) { return std::string(param.index == 0 ? "Clap" : "Vst3"); });

}  // namespace
}  // namespace kavri::integration
