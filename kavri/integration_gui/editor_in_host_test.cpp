// The editor inside a host: kavri-host gui opens Kavri.clap and Kavri.vst3 in a window of its
// own under a real X server, resizes it with xdotool as a window manager would, takes pictures,
// and opens and closes it again and again; the host checks every call the plug-in makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "kavri/integration/host_runner.h"
#include "kavri/integration_gui/gui_session.h"
#include "toolkit/tests/x11/x11_support.h"

namespace kavri::integration {
namespace {

namespace xt = toolkit::x11::testing;

// The editor paints its window column on #08090A; the host's own is black.
constexpr std::uint32_t editor_background = 0x08090A;

// Whether `p` is the editor's at `w` × `h`: every pixel its own, none of the host's black.
bool editor_fills(const Picture& p, int w, int h) {
    return p.width() == w && p.height() == h && p.count_near(editor_background) > 0 && p.count_near(0x000000) == 0;
}

class EditorInHost : public ::testing::TestWithParam<const char*> {
protected:
    bool ready() {
        if (!xt::own_display_or_rerun()) return false;
        return xt::tool_or_skip("xdotool");
    }
    TempDir dir_;
};

TEST_P(EditorInHost, OpensEmbeddedAt900x580AndResizesTo1575x1015AndBack) {
    if (!ready()) return;
    GuiSession host(GetParam(), {});
    ASSERT_FALSE(host.window().empty()) << host.printed() << host.errors();
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    const auto shot = [&](const char* file, int w, int h) {
        return host.picture_when(dir_.file(file), [&](const Picture& p) { return editor_fills(p, w, h); });
    };
    const Picture small = shot("small.png", 900, 580);

    // The window manager makes the host's window larger; the host hands the size to the editor.
    (void)xt::run("xdotool windowsize " + host.window() + " 1575 1015");
    ASSERT_TRUE(host.wait_for("editor size 1575x1015")) << host.printed();
    const Picture large = shot("large.png", 1575, 1015);
    // Beyond what the editor takes, the host is held to its largest size, and back.
    (void)xt::run("xdotool windowsize " + host.window() + " 2400 1400");
    ASSERT_TRUE(host.settle()) << host.printed();
    (void)xt::run("xdotool windowsize " + host.window() + " 900 580");
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed();
    expect_clean_end(host);

    for (const auto& [file, p, w, h] : {std::tuple{"small.png", &small, 900, 580}, {"large.png", &large, 1575, 1015}}) {
        EXPECT_EQ(p->width(), w) << file;
        EXPECT_EQ(p->height(), h) << file;
        // Every pixel is the editor's: it fills the host's window at either size.
        EXPECT_GT(p->count_near(editor_background), 0u) << file;
        EXPECT_EQ(p->count_near(0x000000), 0u) << file;
    }
}

TEST_P(EditorInHost, PicturesOfEachPageAtBothSizes) {
    if (!ready()) return;
    for (const char* page : {"0", "1", "2"}) {
        for (const char* size : {"900x580", "1575x1015"}) {
            SCOPED_TRACE(std::string("page ") + page + " at " + size);
            const std::string file = dir_.file(std::string("page") + page + "-" + size + ".png");
            GuiSession host(GetParam(), {"--size", size}, {std::string("MORVA_PAGE=") + page});
            ASSERT_TRUE(host.wait_for(std::string("editor size ") + size)) << host.printed() << host.errors();
            const auto shows = [&](const Picture& p) {
                return std::to_string(p.width()) + "x" + std::to_string(p.height()) == size &&
                       p.count_near(editor_background) > 0;
            };
            const Picture p = host.picture_when(file, shows);
            expect_clean_end(host);
            EXPECT_EQ(std::to_string(p.width()) + "x" + std::to_string(p.height()), size);
            EXPECT_GT(p.count_near(editor_background), 0u);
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
    expect_clean_end(host);
    int closes = 0;
    for (const std::string& line : host.lines()) {
        if (line.rfind("closed:", 0) != 0) continue;
        ++closes;
        EXPECT_EQ(line, "closed: timers 0 fds 0 children 0");
    }
    EXPECT_EQ(closes, 22);  // the 21 of the cycles, and the last
}

TEST_P(EditorInHost, AClickOnTheModAndFxTabsShowsAnotherPageAndMainBringsItBack) {
    if (!ready()) return;
    GuiSession host(GetParam(), {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    const Picture main = host.steady_picture(dir_.file("main.png"));
    const auto differing = [&](const Picture& p) { return p.share_differing(main, layout::page_area); };
    // Each tab shows a page of its own: neither Main's cards nor the page shown before.
    Picture before = main;
    for (const auto& [tab, name] : {std::pair{layout::mod_tab, "mod"}, {layout::fx_tab, "fx"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host.click(tab));
        const auto another = [&](const Picture& p) {
            return differing(p) > 0.3 && p.share_differing(before, layout::page_area) > 0.3;
        };
        const Picture page = host.picture_when(dir_.file(std::string(name) + ".png"), another);
        EXPECT_GT(differing(page), 0.3) << "the Main page's cards are gone";
        EXPECT_GT(page.share_differing(before, layout::page_area), 0.3) << "the page before is gone";
        before = page;
    }
    ASSERT_TRUE(host.click(layout::main_tab));
    const Picture back = host.picture_when(dir_.file("back.png"), [&](const Picture& p) { return differing(p) < 0.001; });
    EXPECT_LT(differing(back), 0.001);
    expect_clean_end(host);
}

// The host's lines about one parameter, from `from` on.
std::vector<std::string> lines_about(const GuiSession& host, std::size_t from, const std::string& quoted_name) {
    std::vector<std::string> found;
    for (std::size_t i = from; i < host.lines().size(); ++i)
        if (host.lines()[i].find(quoted_name) != std::string::npos) found.push_back(host.lines()[i]);
    return found;
}

// The value that a "value ID "NAME" V (TEXT)" or "host value ..." line carries.
double value_of(const std::string& line) {
    const auto close = line.find("\" ");
    return close == std::string::npos ? -1.0 : std::stod(line.substr(close + 2));
}

// A drag up raises the gain and one down lowers it; either reaches the host as one gesture:
// its begin, the values, its end, and the host holding the last value. A window closed in
// the middle of the drag still ends the gesture.
TEST_P(EditorInHost, AVerticalKnobDragReachesTheHostAsOneGestureAlsoWhenTheWindowClosesMidDrag) {
    if (!ready()) return;
    GuiSession host(GetParam(), {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    ASSERT_TRUE(host.settle());
    // The second press lands 8 px beside the first, beyond a double click's reach however soon it
    // follows (a double click sets the default).
    const layout::Point beside{layout::gain_knob.x + 8, layout::gain_knob.y};
    for (const auto& [at, dy, close_window] : {std::tuple{layout::gain_knob, -48, false}, {beside, 48, true}}) {
        SCOPED_TRACE(close_window ? "closed mid-drag" : "released");
        const std::size_t from = host.lines().size();
        ASSERT_TRUE(host.press(at));
        ASSERT_TRUE(host.drag_by(dy, 6));
        if (close_window) {
            ASSERT_TRUE(host.run("close")) << host.printed();
        }
        (void)xt::run("xdotool mouseup 1");
        // The gesture has ended once the host has read its value back.
        const auto ended = [&] {
            for (const std::string& line : lines_about(host, from, "\"Gain\""))
                if (line.rfind("host value", 0) == 0) return true;
            return false;
        };
        ASSERT_TRUE(host.settle_until(ended)) << host.printed();
        ASSERT_TRUE(host.settle());

        const std::vector<std::string> gain = lines_about(host, from, "\"Gain\"");
        ASSERT_GE(gain.size(), 4u) << host.printed();
        EXPECT_EQ(gain.front().rfind("gesture begin", 0), 0u) << gain.front();
        EXPECT_EQ(gain[gain.size() - 2].rfind("gesture end", 0), 0u) << host.printed();
        ASSERT_EQ(gain.back().rfind("host value", 0), 0u) << host.printed();
        for (std::size_t i = 1; i + 2 < gain.size(); ++i) EXPECT_EQ(gain[i].rfind("value", 0), 0u) << gain[i];
        const double first = value_of(gain[1]), last = value_of(gain[gain.size() - 3]);
        EXPECT_EQ(value_of(gain.back()), last) << "the host holds the last value";
        EXPECT_TRUE(dy < 0 ? last > first : last < first) << host.printed();
    }
    expect_clean_end(host);
}

INSTANTIATE_TEST_SUITE_P(Standards, EditorInHost, ::testing::Values(KAVRI_CLAP_PATH, KAVRI_BUNDLE),
                         [](const auto& param) { return std::string(param.index == 0 ? "Clap" : "Vst3"); });

}  // namespace
}  // namespace kavri::integration
