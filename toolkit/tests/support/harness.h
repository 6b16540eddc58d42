// Test helpers: a program made of lambdas, event builders, and golden-image checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/app/runtime.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/tests/support/png_image.h"

namespace toolkit::testing {

// Loads the embedded fonts once for the whole test program.
inline void load_fonts() {
    static bool done = [] {
        (void)app::Settings::with_embedded_fonts().apply();
        return true;
    }();
    (void)done;
}

template <class Message>
class LambdaProgram final : public app::Program<Message> {
public:
    std::function<widget::Element<Message>()> view_fn;
    std::function<app::Task<Message>(Message)> update_fn;
    std::function<app::Subscription<Message>()> subscription_fn;
    std::vector<Message> received;

    app::Task<Message> update(Message m) override {
        received.push_back(m);
        return update_fn ? update_fn(std::move(m)) : app::Task<Message>::none();
    }
    widget::Element<Message> view() override { return view_fn(); }
    app::Subscription<Message> subscription() override {
        return subscription_fn ? subscription_fn() : app::Subscription<Message>::none();
    }
};

inline core::Event move(float x, float y) { return core::CursorMoved{{x, y}}; }
inline core::Event press(core::MouseButton b = core::MouseButton::Left) { return core::ButtonPressed{b}; }
inline core::Event release(core::MouseButton b = core::MouseButton::Left) { return core::ButtonReleased{b}; }
inline core::Event wheel(float lines) { return core::WheelScrolled{core::ScrollUnit::Lines, 0, lines}; }
// The window's timer, now.
inline core::Event tick() { return core::Tick{core::Tick::Clock::now()}; }
inline core::Event key(core::NamedKey k, core::Modifiers m = {}) {
    return core::KeyPressed{core::Key::named(k), m, {}, false};
}
inline core::Event type(const std::string& c, core::Modifiers m = {}) {
    return core::KeyPressed{core::Key::character(c), m, m.control ? std::nullopt : std::optional<std::string>(c),
                            false};
}
inline core::Modifiers ctrl() { return {false, true, false, false}; }
inline core::Modifiers shift() { return {true, false, false, false}; }

// Compares the offscreen's last frame with GOLDEN_DIR/NAME.png; the actual image is written to
// OUTPUT_DIR for inspection, and beside it NAME-diff.png with the pixels that differ in red (when
// any do). With the environment variable `update` set to 1 the golden is rewritten and the test
// says how many pixels of the old one changed. The frame as written, unless it could not be.
inline std::optional<PngImage> expect_golden_in(app::Offscreen& offscreen, const std::string& name,
                                                const std::string& golden_dir, const std::string& output_dir,
                                                const char* update_variable, double max_fraction) {
    namespace fs = std::filesystem;
    fs::create_directories(output_dir);
    fs::create_directories(golden_dir);
    const std::string actual = output_dir + "/" + name + ".png";
    const std::string golden = golden_dir + "/" + name + ".png";
    const std::string diff = output_dir + "/" + name + "-diff.png";
    if (const std::string error = offscreen.write_png(actual); !error.empty()) {
        ADD_FAILURE() << actual << ": " << error;
        return std::nullopt;
    }
    const std::optional<PngImage> now = read_png(actual);
    if (!now) {
        ADD_FAILURE() << "cannot read " << actual << " back";
        return std::nullopt;
    }
    fs::remove(diff);
    const char* update = std::getenv(update_variable);
    const bool rewrite = update && std::string(update) == "1";
    if (rewrite || !fs::exists(golden)) {
        if (const auto before = read_png(golden)) {
            if (const auto changed = differing_pixels(*before, *now, 0.0))
                std::printf("golden %s: %zu pixels changed\n", name.c_str(), *changed);
            else
                std::printf("golden %s: its size changed\n", name.c_str());
        }
        fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
        if (!rewrite) ADD_FAILURE() << "no golden for " << name << "; wrote " << golden;
        return now;
    }
    const std::optional<PngImage> expected = read_png(golden);
    if (!expected) {
        ADD_FAILURE() << "cannot read the golden " << golden;
        return now;
    }
    // Pixels that differ by less than 8 % in every channel pass: small rasteriser changes.
    constexpr double tolerance = 0.08;
    const std::optional<std::size_t> differing = differing_pixels(*expected, *now, tolerance);
    if (!differing) {
        ADD_FAILURE() << name << ": " << now->width << " x " << now->height << " pixels, the golden " << expected->width
                      << " x " << expected->height;
        return now;
    }
    if (*differing > 0) {
        EXPECT_EQ(write_png(marked_differences(*expected, *now, tolerance), diff), "");
    }
    const double total = static_cast<double>(now->width) * now->height;
    EXPECT_LE(static_cast<double>(*differing), max_fraction * total)
        << name << ": " << *differing << " pixels differ; see " << diff;
    return now;
}

#ifdef TOOLKIT_GOLDEN_DIR
// The toolkit's own goldens, under tests/golden; TOOLKIT_UPDATE_GOLDEN=1 rewrites them.
inline void expect_golden(app::Offscreen& offscreen, const std::string& name, double max_fraction = 0.002) {
    expect_golden_in(offscreen, name, TOOLKIT_GOLDEN_DIR, TOOLKIT_OUTPUT_DIR, "TOOLKIT_UPDATE_GOLDEN", max_fraction);
}
#endif

}  // namespace toolkit::testing
