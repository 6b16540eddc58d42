// How a golden picture is compared: in-process, with ImageMagick's tolerance, and never skipped.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/tests/support/harness.h"
#include "toolkit/tests/support/png_image.h"

namespace toolkit::testing {
namespace {

PngImage solid(int width, int height, std::uint32_t argb) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb)};
}

// The counts are those of `compare -metric AE -fuzz 8%` on the same pixels.
TEST(GoldenComparison, CountsThePixelsThatDifferByTheToleranceInAnyAlphaWeightedChannel) {
    struct Case {
        const char* what;
        std::uint32_t a, b;  // premultiplied ARGB
        double tolerance;
        std::size_t differing;
    };
    // The tolerance is a share of 255, and 8 % of it is 20.4, so a channel may differ by 20 but
    // not by 21. Colours are compared as stored, already multiplied by alpha: at alpha 0x80 the
    // greens 0x32 and 0x46 are 20 apart, though about 40 before the multiplication.
    const Case cases[] = {
        {"20 steps of green stay within 8 %", 0xFF646464, 0xFF647864, 0.08, 0},
        {"21 steps do not", 0xFF646464, 0xFF647964, 0.08, 1},
        {"nor do 21 of blue less", 0xFF646464, 0xFF64644F, 0.08, 1},
        {"at half alpha, colours 40 apart are 20 apart", 0x80323232, 0x80324632, 0.08, 0},
        {"and 42 apart 21", 0x80323232, 0x80324732, 0.08, 1},
        {"alpha counts as a channel", 0xFF000000, 0xE0000000, 0.08, 1},
        {"with no tolerance one step differs", 0xFF646464, 0xFF646465, 0.0, 1},
        {"and the same pixel does not", 0xFF646464, 0xFF646464, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both pictures are a single colour, so either all six pixels differ or none does.
        EXPECT_EQ(differing_pixels(solid(3, 2, c.a), solid(3, 2, c.b), c.tolerance), 6 * c.differing);
    }
    // Both have six pixels, so it is the shape and not the count that rules the comparison out.
    EXPECT_EQ(differing_pixels(solid(3, 2, 0xFF000000), solid(2, 3, 0xFF000000), 0.08), std::nullopt)
        << "pictures of different sizes cannot be compared";
}

// A blue square on the background, `x` pixels from the left of a `width` × 30 picture.
void draw_square(app::Offscreen& offscreen, float x, float width = 40) {
    render::Renderer& r = offscreen.renderer();
    r.reset({width, 30});
    r.fill_quad(render::Quad({x, 5, 20, 20}, {{}, 0, render::Radius(0)}), core::Color::hex(0x5b8cff));
    (void)offscreen.present({width, 30}, 1.0f, core::Color::hex(0x1b1d22));
}

// Restores PATH when the test ends.
struct EmptyPath {
    // `getenv` gives null for an unset variable, which a string cannot be built from. The value is
    // copied before the constructor overwrites it, as the returned pointer need not survive
    // `setenv`.
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    EmptyPath() { setenv("PATH", "", 1); }
    ~EmptyPath() { setenv("PATH", saved.c_str(), 1); }
};

TEST(GoldenComparison, AGoldenPassesOrFailsWithNoProgramToCompareWith) {
    // Needs a name: a temporary would restore PATH at the end of this statement.
    const EmptyPath no_programs;
    const std::string dir = std::string(TOOLKIT_OUTPUT_DIR) + "/golden-comparison";
    // A golden left by an earlier run would turn the first check into a comparison.
    std::filesystem::remove_all(dir);
    const auto check = [&](app::Offscreen& offscreen) {
        expect_golden_in(offscreen, "square", dir, dir + "/out", "GOLDEN_COMPARISON_TEST_UPDATE", 0.002);
    };
    app::Offscreen offscreen;
    draw_square(offscreen, 5);
    // The first check fails but stores its picture, which lets the same check pass two lines
    // below.
    EXPECT_NONFATAL_FAILURE(check(offscreen), "no golden for square");
    ASSERT_TRUE(std::filesystem::exists(dir + "/square.png")) << "the first picture became the golden";
    check(offscreen);

    // Moving from 5–25 to 15–35 uncovers ten columns and covers ten others, each 20 px high: 2 ×
    // 200 pixels.
    draw_square(offscreen, 15);  // 400 of the 1200 pixels change
    EXPECT_NONFATAL_FAILURE(check(offscreen), "400 pixels differ");
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/square-diff.png"));

    // The square is back in place, so only the width of 41 differs from the golden.
    draw_square(offscreen, 5, 41);
    EXPECT_NONFATAL_FAILURE(check(offscreen), "the golden 40 x 30");
}

}  // namespace
}  // namespace toolkit::testing
