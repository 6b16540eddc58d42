// Test helpers: a program made of lambdas, event builders, and golden-image checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/app/runtime.h"
#include "toolkit/src/app/settings.h"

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
inline core::Event key(core::NamedKey k, core::Modifiers m = {}) {
    return core::KeyPressed{core::Key::named(k), m, {}, false};
}
inline core::Event type(const std::string& c, core::Modifiers m = {}) {
    return core::KeyPressed{core::Key::character(c), m, m.control ? std::nullopt : std::optional<std::string>(c),
                            false};
}
inline core::Modifiers ctrl() { return {false, true, false, false}; }
inline core::Modifiers shift() { return {true, false, false, false}; }

// Pixels that differ between two PNG files by more than `fuzz` (ImageMagick's AE), or -1
// when they cannot be compared.
inline double differing_pixels(const std::string& a, const std::string& b, const std::string& diff,
                               const std::string& fuzz) {
    const std::string out = diff + ".txt";
    std::string cmd =
        "timeout 60 compare -metric AE -fuzz " + fuzz + " '" + a + "' '" + b + "' '" + diff + "' 2>'" + out + "'";
    (void)std::system(cmd.c_str());
    std::ifstream in(out);
    double differing = -1;
    in >> differing;
    return differing;
}

// Compares the offscreen's last frame with GOLDEN_DIR/NAME.png; the actual image is written to
// OUTPUT_DIR for inspection. With the environment variable `update` set to 1 the golden is
// rewritten and the test says how many pixels of the old one changed.
inline void expect_golden_in(app::Offscreen& offscreen, const std::string& name, const std::string& golden_dir,
                             const std::string& output_dir, const char* update_variable, double max_fraction) {
    namespace fs = std::filesystem;
    fs::create_directories(output_dir);
    fs::create_directories(golden_dir);
    const std::string actual = output_dir + "/" + name + ".png";
    const std::string golden = golden_dir + "/" + name + ".png";
    const std::string diff = output_dir + "/" + name + "-diff.png";
    ASSERT_EQ(offscreen.write_png(actual), "");
    const bool have_compare = std::system("command -v compare >/dev/null 2>&1") == 0;
    const char* update = std::getenv(update_variable);
    if ((update && std::string(update) == "1") || !fs::exists(golden)) {
        if (fs::exists(golden) && have_compare) {
            const double changed = differing_pixels(golden, actual, diff, "0");
            std::printf("golden %s: %.0f pixels changed\n", name.c_str(), changed);
        }
        fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
        if (!(update && std::string(update) == "1")) ADD_FAILURE() << "no golden for " << name << "; wrote " << golden;
        return;
    }
    if (!have_compare) GTEST_SKIP() << "ImageMagick compare not installed";
    // AE counts the pixels that differ by more than the fuzz: small rasteriser changes pass.
    const double differing = differing_pixels(golden, actual, diff, "8%");
    ASSERT_GE(differing, 0) << "compare failed for " << name;
    const double total = static_cast<double>(offscreen.backend().pixels().width) * offscreen.backend().pixels().height;
    EXPECT_LE(differing, max_fraction * total) << name << ": " << differing << " pixels differ; see " << diff;
}

#ifdef TOOLKIT_GOLDEN_DIR
// The toolkit's own goldens, under tests/golden; TOOLKIT_UPDATE_GOLDEN=1 rewrites them.
inline void expect_golden(app::Offscreen& offscreen, const std::string& name, double max_fraction = 0.002) {
    expect_golden_in(offscreen, name, TOOLKIT_GOLDEN_DIR, TOOLKIT_OUTPUT_DIR, "TOOLKIT_UPDATE_GOLDEN", max_fraction);
}
#endif

}  // namespace toolkit::testing
