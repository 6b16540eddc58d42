// The editor's pages inside kavri-host gui under a real X server, driven as a person would with
// xdotool and xclip: copy and paste through the CLIPBOARD selection, the preset browser with a
// typed search, the arrows and Escape, and notes from the on-screen keyboard heard in the host.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "kavri/integration/host_runner.h"
#include "kavri/integration_gui/gui_session.h"
#include "toolkit/tests/x11/x11_support.h"

extern char** environ;

namespace kavri::integration {
namespace {

namespace xt = toolkit::x11::testing;
using layout::accent;

// Another client owning the CLIPBOARD with a text, as a person's copy in another program would:
// xclip kept in the foreground as a child of ours, so that it neither holds our pipes nor
// outlives the test serving its text (a backgrounded xclip held them until the X server went).
class ClipboardOwner {
public:
    ClipboardOwner(const TempDir& dir, const std::string& text) : text_(text) {
        const std::string file = dir.file("clipboard.txt");
        { std::ofstream(file) << text; }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, file.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-i", nullptr};
        if (posix_spawnp(&pid_, "xclip", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ClipboardOwner() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Whether the clipboard comes to serve the text.
    [[nodiscard]] bool serving() const {
        return pid_ > 0 && xt::clipboard_when([&](const std::string& text) { return text == text_; }) == text_;
    }

private:
    std::string text_;
    pid_t pid_ = -1;
};

// What a copy of the editor put on the clipboard, once it has come there.
std::string copied_text() {
    return xt::clipboard_when([](const std::string& text) { return text.rfind("kavri-preset v1\n", 0) == 0; });
}

// The lines the host printed from `from` on that contain every one of `parts`.
std::vector<std::string> lines_with(const GuiSession& host, std::size_t from,
                                    std::initializer_list<std::string_view> parts) {
    std::vector<std::string> found;
    for (std::size_t i = from; i < host.lines().size(); ++i) {
        const std::string& line = host.lines()[i];
        bool all = true;
        for (const auto part : parts) all = all && line.find(part) != std::string::npos;
        if (all) found.push_back(line);
    }
    return found;
}

// The same, once there is one: a paste reaches the sound when the editor has read the clipboard,
// and a value the host when the audio thread passes it on, which on a loaded machine can be well
// after the click. Settled once more, so that a second line that should not be there has come too.
std::vector<std::string> lines_once_with(GuiSession& host, std::size_t from,
                                         std::initializer_list<std::string_view> parts) {
    (void)host.settle_until([&] { return !lines_with(host, from, parts).empty(); });
    (void)host.settle();
    return lines_with(host, from, parts);
}

double level(GuiSession& host) {
    host.send("level");
    const auto line = host.wait_for("level ");
    return line ? std::stod(line->substr(6)) : -1.0;
}

class PagesInHost : public ::testing::Test {
protected:
    bool ready() {
        if (!xt::own_display_or_rerun()) return false;
        return xt::tool_or_skip("xdotool") && xt::tool_or_skip("xclip");
    }
    // A key typed as a person would: to the window that has the keyboard.
    void key(GuiSession& host, const char* name) {
        (void)xt::run(std::string("xdotool key ") + name);
        ASSERT_TRUE(host.settle()) << host.printed();
    }
    TempDir dir_;
};

TEST_F(PagesInHost, CopyPutsTheSoundsTextOnTheClipboardAndPasteAppliesOneOrFailsWithoutChange) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    ASSERT_TRUE(host.settle());
    ASSERT_TRUE(host.click(layout::copy_button));
    const std::string text = copied_text();
    const std::string init = dorvik::presets::preset_text(
        dorvik::presets::factory_preset_with_default_mods(dorvik::params::FactoryPreset::Init));
    EXPECT_EQ(text, init) << "a fresh plug-in copies the Init sound";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 125);

    // An edited text pastes into the sound: the host sees the gain change, and the preset stays.
    std::string edited = init;
    const auto at = edited.find("\ngain_db = ");
    ASSERT_NE(at, std::string::npos) << init;
    edited.replace(at + 1, edited.find('\n', at + 1) - at - 1, "gain_db = -6");
    {
        ClipboardOwner owner(dir_, edited);
        ASSERT_TRUE(owner.serving());
        const std::size_t from = host.lines().size();
        ASSERT_TRUE(host.click(layout::paste_button));
        EXPECT_EQ(lines_once_with(host, from, {"host value", "\"Gain\"", "(-6.00 dB)"}).size(), 1u) << host.printed();
        EXPECT_TRUE(lines_with(host, from, {"\"Preset\""}).empty()) << host.printed();
        EXPECT_EQ(lines_with(host, from, {"gesture begin"}).size(), lines_with(host, from, {"gesture end"}).size());
    }

    // A malformed text changes nothing and says why, in the accent: "Paste failed" in the
    // selector's tag, and the notice with the reader's error at the bottom strip's right end.
    ClipboardOwner owner(dir_, "not a preset\n");
    ASSERT_TRUE(owner.serving());
    // Once "Pasted" has gone, and the status and notice are clear.
    const Picture before = host.picture_when(dir_.file("before.png"), [](const Picture& p) {
        return p.count_near(accent, 40, layout::selector_tag) == 0 && p.count_near(accent, 40, layout::notice_area) == 0;
    });
    const std::size_t from = host.lines().size();
    ASSERT_TRUE(host.click(layout::paste_button));
    // The failure shows once the editor has read the clipboard.
    const Picture failed = host.picture_when(dir_.file("failed.png"), [](const Picture& p) {
        return p.count_near(accent, 40, layout::selector_tag) > 20u && p.leftmost_near(accent, 40, layout::notice_area) >= 0;
    });
    ASSERT_TRUE(host.settle());
    EXPECT_TRUE(lines_with(host, from, {"gesture"}).empty()) << host.printed();
    EXPECT_TRUE(lines_with(host, from, {"value"}).empty()) << host.printed();
    EXPECT_EQ(before.count_near(accent, 40, layout::selector_tag), 0u);
    EXPECT_GT(failed.count_near(accent, 40, layout::selector_tag), 20u);
    EXPECT_EQ(before.count_near(accent, 40, layout::notice_area), 0u);
    // "Paste failed" alone would take some 70 px; with the reader's error the text is far longer.
    const int notice_start = failed.leftmost_near(accent, 40, layout::notice_area);
    EXPECT_GE(notice_start, 0);
    EXPECT_LT(notice_start, 700) << "the notice holds only the status, not the reader's error";
    EXPECT_LT(before.share_differing(failed, layout::page_area), 0.001) << "the page changed";
    expect_clean_end(host);
}

// A sound's own text pasted back changes nothing: copying it again gives the same text, byte for
// byte, round after round, in both standards (the values once came back through a normalised
// float, with 18 of the Init sound's lines changed and its LFO rate creeping).
TEST_F(PagesInHost, CopyPasteAndCopyAgainGiveTheSameTextInBothStandards) {
    if (!ready()) return;
    for (const char* plugin : {KAVRI_CLAP_PATH, KAVRI_BUNDLE}) {
        SCOPED_TRACE(plugin);
        for (const char* preset : {"Init", "whisper_choir"}) {
            SCOPED_TRACE(preset);
            GuiSession host(plugin, {"--preset", preset});
            ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
            ASSERT_TRUE(host.settle());
            ASSERT_TRUE(host.click(layout::copy_button));
            const std::string text = copied_text();
            ASSERT_EQ(text.rfind("kavri-preset v1\n", 0), 0u) << text;
            for (int round = 0; round < 3; ++round) {
                {
                    ClipboardOwner owner(dir_, text);
                    ASSERT_TRUE(owner.serving());
                    const std::size_t from = host.lines().size();
                    ASSERT_TRUE(host.click(layout::paste_button));
                    // Every value of the sound goes as a gesture, changed or not: the paste landed.
                    ASSERT_FALSE(lines_once_with(host, from, {"gesture end"}).empty()) << host.printed();
                }
                ASSERT_TRUE(host.click(layout::copy_button));
                ASSERT_EQ(copied_text(), text) << "round " << round;
            }
            expect_clean_end(host);
        }
    }
}

TEST_F(PagesInHost, TheBrowserFiltersByATypedSearchAuditionsWithTheArrowsAndEscapeGoesBack) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    const Picture main = host.steady_picture(dir_.file("main.png"));
    ASSERT_TRUE(host.click(layout::selector_body));
    const Picture open = host.picture_when(
        dir_.file("open.png"), [&](const Picture& p) { return p.share_differing(main, layout::page_area) > 0.3; });
    EXPECT_GT(open.share_differing(main, layout::page_area), 0.3) << "the browser took the page's place";

    // The search field has the keyboard as soon as the browser opens.
    (void)xt::run("xdotool type --delay 30 choir");
    const Rect below = layout::browser_list_below_ten_rows;
    const Picture search = host.picture_when(dir_.file("search.png"), [&](const Picture& p) {
        return p.width() > 0 &&
               p.count_near(p.at(below.x, below.y), 4, below) == static_cast<std::size_t>(below.area());
    });
    EXPECT_GT(open.share_differing(search, below), 0.01) << "all 100 presets fill the list";
    EXPECT_EQ(search.count_near(search.at(below.x, below.y), 4, below), static_cast<std::size_t>(below.area()))
        << "the ten choirs leave the rest of the list empty";

    // The arrows audition the filtered list: "Choir Bass" and "Bell Choir" lead it.
    for (const auto& [name, preset] :
         {std::pair{"Down", "(Choir Bass)"}, {"Down", "(Bell Choir)"}, {"Up", "(Choir Bass)"}}) {
        SCOPED_TRACE(std::string(name) + " to " + preset);
        const std::size_t from = host.lines().size();
        key(host, name);
        EXPECT_EQ(lines_once_with(host, from, {"host value", "\"Preset\"", preset}).size(), 1u) << host.printed();
    }

    // Escape closes the browser and goes back to the sound it was opened on.
    const std::size_t from = host.lines().size();
    key(host, "Escape");
    EXPECT_EQ(lines_once_with(host, from, {"host value", "\"Preset\"", "(Init)"}).size(), 1u) << host.printed();
    const Picture closed = host.picture_when(
        dir_.file("closed.png"), [&](const Picture& p) { return p.share_differing(main, layout::page_area) < 0.001; });
    EXPECT_LT(closed.share_differing(main, layout::page_area), 0.001) << "the Main page of the Init sound again";
    expect_clean_end(host);
}

// Arming a source and disarming it again leaves the Main page as it was: the chip that was under
// the pointer when it armed gave way to the armed strip, and the destinations its routes lit go
// dark again, by Escape or by "Done". Escape with a menu open closes only the menu: the arm stays,
// and the next Escape disarms.
TEST_F(PagesInHost, EscapeClosesAnOpenMenuAndDisarmingLeavesNoDestinationLit) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    // The pointer where nothing reacts to it, and the picture once the editor is at rest there
    // and shows what `wanted` looks for.
    using Wanted = std::function<bool(const Picture&)>;
    const auto rest_here = [&](const char* name, const Wanted& wanted) {
        EXPECT_TRUE(host.move_to(layout::quiet_spot));
        return host.steady_picture(dir_.file(name), wanted);
    };
    const Picture rest = rest_here("rest.png", nullptr);
    const Rect whole{0, 46, rest.width(), rest.height() - 46};  // all below the header's scope
    // A lit chip or knob outline is some hundred pixels; a stray one or two are not.
    constexpr double same = 2e-5;
    const auto like = [&](const Picture& other) {
        return Wanted([&other, whole](const Picture& p) { return p.share_differing(other, whole) < same; });
    };
    const auto armed_strip = [&](const Picture& p) { return p.share_differing(rest, layout::bottom_strip) > 0.05; };

    for (const bool by_done : {false, true}) {
        SCOPED_TRACE(by_done ? "Done" : "Escape");
        ASSERT_TRUE(host.click(layout::env1_chip));
        const Picture armed = rest_here("armed.png", armed_strip);
        EXPECT_TRUE(armed_strip(armed)) << "the armed strip";
        if (by_done) {
            ASSERT_TRUE(host.click(layout::done_button));
        } else {
            key(host, "Escape");
        }
        EXPECT_LT(rest_here("disarmed.png", like(rest)).share_differing(rest, whole), same) << "no destination stays lit";
    }

    ASSERT_TRUE(host.click(layout::env1_chip));
    const Picture armed = rest_here("armed.png", armed_strip);
    ASSERT_TRUE(host.click(layout::table_menu));
    const auto menu_open = [&](const Picture& p) { return p.share_differing(armed, layout::table_menu_below) > 0.2; };
    EXPECT_TRUE(menu_open(rest_here("open.png", menu_open))) << "the Table menu is open";
    for (const char* step : {"menu closed, still armed", "disarmed"}) {
        SCOPED_TRACE(step);
        const std::size_t from = host.lines().size();
        key(host, "Escape");
        const Picture& expected = step[0] == 'm' ? armed : rest;
        const Picture after = rest_here("after.png", like(expected));
        EXPECT_LT(after.share_differing(expected, whole), same);
        EXPECT_TRUE(lines_with(host, from, {"value"}).empty()) << host.printed();
    }
    expect_clean_end(host);
}

// At rest the editor draws nothing new; a held key moves the sound displays and the scope from one
// moment to the next, as the audio thread publishes the sounding voice.
TEST_F(PagesInHost, TheLiveDisplaysMoveWhileAKeyIsHeldAndStandStillWithout) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    // The pointer where nothing reacts to it.
    ASSERT_TRUE(host.move_to(layout::quiet_spot));
    const Picture rest = host.steady_picture(dir_.file("rest.png"));
    // Over the editor's next ticks (each picture settles: two or more of them, idle ones among
    // them before long) not a pixel changes.
    for (int i = 0; i < 10; ++i) {
        const Picture still = host.picture(dir_.file("still.png"));
        ASSERT_EQ(still.share_differing(rest, {0, 0, rest.width(), rest.height()}, 0), 0.0) << "picture " << i;
    }

    ASSERT_TRUE(host.press(layout::keyboard_key));
    const Picture sounding = host.picture_when(dir_.file("sounding.png"), [&](const Picture& p) {
        return p.share_differing(rest, layout::sound_displays_area) > 0.002;
    });
    const Picture later = host.picture_when(dir_.file("later.png"), [&](const Picture& p) {
        return p.share_differing(sounding, layout::sound_displays_area) > 0.0005 &&
               p.share_differing(sounding, layout::scope_area) > 0.0;
    });
    (void)xt::run("xdotool mouseup 1");
    EXPECT_GT(sounding.share_differing(rest, layout::sound_displays_area), 0.002) << "the voice is shown";
    EXPECT_GT(later.share_differing(sounding, layout::sound_displays_area), 0.0005) << "and moves";
    EXPECT_GT(later.share_differing(sounding, layout::scope_area), 0.0) << "the scope too";
    expect_clean_end(host);
}

TEST_F(PagesInHost, AKeyOfTheOnScreenKeyboardSoundsUntilReleasedOrTheWindowCloses) {
    if (!ready()) return;
    GuiSession host(KAVRI_CLAP_PATH, {});
    ASSERT_TRUE(host.wait_for("editor size 900x580")) << host.printed() << host.errors();
    ASSERT_TRUE(host.settle());
    EXPECT_LT(level(host), 1e-4) << "silence before any note";
    for (const bool close_window : {false, true}) {
        SCOPED_TRACE(close_window ? "closing the window" : "releasing the key");
        ASSERT_TRUE(host.press(layout::keyboard_key));
        EXPECT_TRUE(host.settle_until([&] { return level(host) > 1e-3; })) << host.printed();
        if (close_window) {
            ASSERT_TRUE(host.run("close")) << host.printed();
        }
        (void)xt::run("xdotool mouseup 1");
        // The release (or the closing) ends the note; its tail dies away.
        EXPECT_TRUE(host.settle_until([&] { return level(host) < 1e-4; })) << host.printed();
    }
    expect_clean_end(host);
}

}  // namespace
}  // namespace kavri::integration
