// The texts that name modulation: amounts, badge codes, via labels and the destinations a source
// drives, whole or cut to the room they have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "toolkit/tests/support/harness.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/tests/support/mod_fixture.h"

namespace velmar::modulation {
namespace {

TEST(ModTexts, AmountsInSemitonesCentsOrPlainNumbers) {
    // A pitch amount of 1 is 12 semitones or 1200 cents: 0.05 gives 60 ct, -0.07 gives -84 ct and
    // -0.5 gives -6.0 st. Below one semitone either way the text is in cents. Zero carries a plus
    // sign in both kinds.
    const struct {
        std::uint8_t kind;
        float amount;
        const char* text;
    } cases[] = {
        {amount_kind_pitch, 0.0f, "+0 ct"},           {amount_kind_pitch, 0.05f, "+60 ct"},
        {amount_kind_pitch, 1.0f / 12.0f, "+1.0 st"},  // exactly one semitone is no longer cents
        {amount_kind_pitch, -0.5f, "-6.0 st"},        {amount_kind_pitch, -1.0f, "-12.0 st"},
        {amount_kind_pitch, -0.07f, "-84 ct"},        {amount_kind_plain, 0.5f, "+0.50"},
        {amount_kind_plain, -1.0f, "-1.00"},          {amount_kind_plain, 0.0f, "+0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(mod_amount_text(c.kind, c.amount), c.text) << c.amount;
    // Not a number falls into the semitone form.
    EXPECT_NE(mod_amount_text(amount_kind_pitch, std::numeric_limits<float>::quiet_NaN()).find(" st"),
              std::string::npos);
    // The kind depends on the destination index: 1 reads as pitch, 3 (Amp) as a plain number.
    EXPECT_EQ(amount_kind_of(1), amount_kind_pitch);
    EXPECT_EQ(amount_kind_of(3), amount_kind_plain);
}

TEST(ModTexts, BadgeCodesViaLabelsAndNames) {
    const char* codes[] = {"E1", "E2", "L1", "L2", "VL", "KT", "MW", "PB", "AT", "RN", "BR", "PD", "PL"};
    // The codes stand in source order. A via is stored one higher than its source because 0 means
    // no via, so source 0 is looked up as via 1.
    for (std::uint8_t s = 0; s < 13; ++s) {
        EXPECT_EQ(mod_source_code(s), codes[s]);
        EXPECT_EQ(via_source_label(static_cast<std::uint8_t>(s + 1)), std::string("\u00D7 ") + codes[s]);
    }
    // Source 13 is the first index past the end and gives an empty code. The matching via 14 gives
    // the same dash as no via at all.
    EXPECT_EQ(mod_source_code(13), "");
    EXPECT_EQ(via_source_label(0), "\u2014");
    EXPECT_EQ(via_source_label(14), "\u2014");
    EXPECT_EQ(mod_source_name(12), "Pedal latch");
    EXPECT_EQ(mod_destination_label(4), "Vowel F2");
    EXPECT_EQ(mod_destination_label(7), "Grain Decay");
    EXPECT_EQ(mod_destination_label(37), "FX EQ High Gain");
    // Destination 37 is the last one with a label; past it the label is empty.
    EXPECT_EQ(mod_destination_label(38), "");
}

TEST(ModTexts, DestinationsOfASourceListOnlyLiveRoutesOnce) {
    const auto list = [](std::vector<testing::Route> routes, std::uint8_t source) {
        return destination_names_of_source(mod_matrix_snapshot(testing::make_slots(std::move(routes))), source);
    };
    // The names follow slot order, not destination order. The second route to Amp adds no second
    // name, and a negative amount counts as live.
    EXPECT_EQ(list({{0, 3, 1.0f}, {0, 7, 0.2f}, {0, 3, 0.5f}, {0, 4, -0.1f}}, 0), "\u2192 Amp, Grain Decay, Vowel F2");
    // Each route fails for its own reason: bypassed, amount zero, destination Off, and a source
    // other than 2.
    EXPECT_EQ(list({{2, 7, 0.5f, 0, false, true}, {2, 8, 0.0f}, {2, 0, 0.5f}, {3, 9, 0.5f}}, 2), "");
    // Negative zero counts as no amount, while the smallest positive float is still a live route;
    // the test is for exactly zero, with no tolerance.
    EXPECT_EQ(list({{2, 7, -0.0f}, {2, 9, std::numeric_limits<float>::denorm_min()}}, 2), "\u2192 Grain Length");
    EXPECT_EQ(destination_names_of_source(mod_matrix_snapshot(testing::default_slots()), 0), "\u2192 Amp");
}

// Cut at the last whole name that fits with ", …" after it; where not even the first fits, cut as
// every other text the editor cuts.
TEST(ModTexts, DestinationsThatDoNotFitEndAtAWholeNameAndAnEllipsis) {
    // The fonts must be loaded before the first measurement, since the widths in the cases below
    // come from measuring.
    toolkit::testing::load_fonts();
    toolkit::text::Text style;
    style.size = 11;
    style.font = toolkit::text::defaults().font;
    // Each call measures a copy of the style, so the content of one measurement cannot leak into
    // the next.
    const auto width_of = [&](const std::string& text) {
        toolkit::text::Text t = style;
        t.content = text;
        return toolkit::text::measure(t).width;
    };
    const std::string all = "\u2192 Vowel F1, Formant Shift, Grain Decay";
    const std::string two = "\u2192 Vowel F1, Formant Shift, \u2026", one = "\u2192 Vowel F1, \u2026";
    toolkit::text::Text whole = style;
    whole.content = all;
    // Widths are measured, not written down, so the cases sit right on the limits: a text that
    // fits exactly is kept, and one pixel less drops the last whole name. Below the width of the
    // first name with its ellipsis the result is that of the general elide.
    const struct {
        float width;
        std::string text;
    } cases[] = {
        {width_of(all), all},
        {width_of(all) - 1, two},
        {width_of(two), two},
        {width_of(two) - 1, one},
        {width_of(one) - 1, toolkit::text::elide(whole, width_of(one) - 1)},
        {0, "\u2026"},
    };
    for (const auto& c : cases) {
        const std::string fitted = fitted_destination_names(all, style, c.width);
        EXPECT_EQ(fitted, c.text) << c.width;
        // At width 0 a lone ellipsis is still returned although it is wider than the room, so the
        // fit is checked for positive widths only.
        if (c.width > 0) {
            EXPECT_LE(width_of(fitted), c.width) << fitted;
        }
    }
    // An empty list stays empty even without room; an ellipsis would suggest hidden names.
    EXPECT_EQ(fitted_destination_names("", style, 0), "");
}

}  // namespace
}  // namespace velmar::modulation
