// The on-screen keyboard: its ranges and keys for a width, which key a point hits, the labels it
// draws, and the notes a press, a glide and a release send, also when the press is lost or the
// keyboard leaves the view with a key down.
#include "velmar/src/widgets/keyboard.h"

#include <gtest/gtest.h>

#include <limits>

#include "toolkit/src/widgets/space.h"
#include "toolkit/tests/support/harness.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Point;
using toolkit::core::Rectangle;

// The message type that the keyboard is given in these tests. Its equality lets whole lists of
// notes be compared, order included.
struct Note {
    bool on;
    int note;
    friend bool operator==(const Note&, const Note&) = default;
};
using Notes = std::vector<Note>;
Note on(int n) { return {true, n}; }
Note off(int n) { return {false, n}; }

// The labels the keyboard draws for its bounds.
std::vector<std::string> labels_of(const Rectangle& bounds) {
    // Draws with no key held and none under the pointer, then keeps the text commands in the order
    // they were drawn, which is from the lowest C upwards.
    toolkit::render::Renderer r;
    r.reset({bounds.width, bounds.height});
    draw_keyboard(r, keyboard_visible_range(bounds), HeldNotes{}, Palette::accent, {}, {});
    std::vector<std::string> out;
    for (const auto& c : r.scene().base)
        if (auto* t = std::get_if<toolkit::render::TextCommand>(&c)) out.push_back(t->text.content);
    return out;
}

// An octave has seven white keys, and one more C closes the range: six octaves give 6 × 7 + 1 = 43
// white keys, from 24 to 24 + 72 = 96. A NaN width falls back to one octave and an infinite one
// stops at ten.
TEST(Keyboard, RangesKeysAndLabelsFollowTheWidth) {
    struct Case {
        float w, h;
        int octaves, low, high, whites;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {100, 48, 1, 60, 72, 8, {}},  // keys of 12.5 px are too narrow for labels
        {280, 48, 1, 60, 72, 8, {"C4", "C5"}},
        {900, 48, 6, 24, 96, 43, {"C1", "C2", "C3", "C4", "C5", "C6", "C7"}},
        {3000, 48, 10, 0, 120, 71, {"C-1", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"}},
        {900, 43, 6, 24, 96, 43, {}},  // too low for labels
        {std::numeric_limits<float>::quiet_NaN(), 48, 1, 60, 72, 8, {}},
        {std::numeric_limits<float>::infinity(), 48, 10, 0, 120, 71, {}},
    };
    for (const Case& c : cases) {
        const Rectangle bounds{0, 0, c.w, c.h};
        const KeyboardGeometry g = keyboard_visible_range(bounds);
        EXPECT_EQ(g.octaves, c.octaves) << c.w;
        EXPECT_EQ(g.low, c.low) << c.w;
        EXPECT_EQ(g.high, c.high) << c.w;
        // NaN compares equal to nothing, so the key width and the labels are checked for finite
        // widths alone.
        if (std::isfinite(c.w)) {
            EXPECT_FLOAT_EQ(g.white_width, c.w / static_cast<float>(c.whites)) << c.w;
            EXPECT_EQ(labels_of(bounds), c.labels) << c.w << " × " << c.h;
        }
    }
}

TEST(Keyboard, BlackKeysWinInTheirBandWhiteKeysBelowIt) {
    // 280 px: white keys of 35 px, black keys of 21 px down to 0.62 of 48.
    const KeyboardGeometry g = keyboard_visible_range({10, 20, 280, 48});
    struct Case {
        Point at;
        std::optional<std::uint8_t> note;
    };
    // The black key of 21 px is centred on the line between the first two white keys, from 24.5 to
    // 45.5, and reaches down to 0.62 × 48 = 29.76. Left and top edges belong to a key, but the
    // keyboard's right and bottom edges are already outside.
    for (const Case& c :
         {Case{{10 + 30, 20 + 10}, 61}, Case{{10 + 30, 20 + 40}, 60}, Case{{10 + 40, 20 + 40}, 62},
          Case{{10 + 24.4f, 20 + 10}, 60}, Case{{10 + 24.5f, 20 + 10}, 61}, Case{{10 + 279, 20 + 47}, 72},
          Case{{10 + 280, 20 + 10}, std::nullopt}, Case{{10 + 30, 20 + 48}, std::nullopt}, Case{{9, 30}, std::nullopt}})
        EXPECT_EQ(keyboard_hit_test(g, c.at), c.note) << c.at.x << ", " << c.at.y;
}

// A keyboard of 280 × 48 at the window's origin, its notes collected; `shown` takes it out of the
// view. The note-offs that dropped states owe come through the runtime like any other note.
class KeyboardScript : public ::testing::Test {
protected:
    // The fonts are loaded and the view function is set before the runtime is created from the
    // program. The view function captures this and reads the flags at each build, so a changed
    // flag takes effect with the next rebuild.
    KeyboardScript() {
        toolkit::testing::load_fonts();
        program_.view_fn = [this]() -> toolkit::widget::Element<Note> {
            // Returning another widget in the keyboard's place drops the keyboard's state, which
            // is how the tests take it out of the view with a key down.
            if (!shown) return toolkit::widgets::Space<Note>(toolkit::layout::px(10), toolkit::layout::px(10));
            Keyboard<Note> k(held);
            k.width(toolkit::layout::px(280));
            if (with_functions) {
                k.on_press([](std::uint8_t n) { return on(n); });
                k.on_release([](std::uint8_t n) { return off(n); });
            }
            return k;
        };
        runtime_.emplace(program_, toolkit::core::Size{300, 60}, clipboard_);
    }

    // Handles one event completely and returns the notes that came out of it, so each expectation
    // stands for a single step.
    Notes send(toolkit::core::Event e) {
        runtime_->queue_event(std::move(e));
        return runtime_->process();
    }
    Notes move(float x, float y) { return send(toolkit::core::CursorMoved{{x, y}}); }
    Notes press() { return send(toolkit::testing::press()); }
    Notes release() { return send(toolkit::testing::release()); }
    // A new size builds the view again.
    Notes rebuild() { return send(toolkit::core::WindowResized{{width_ += 1, 60}}); }

    // Grows by one with each rebuild, so no two resizes carry the same size. The keyboard itself
    // stays 280 px wide and its keys keep their places.
    float width_ = 300;
    bool shown = true;
    bool with_functions = true;
    HeldNotes held{};
    toolkit::testing::LambdaProgram<Note> program_;
    toolkit::core::MemoryClipboard clipboard_;
    // Declared last and so destroyed first, while the program that receives its final notes and
    // the clipboard still exist.
    std::optional<toolkit::app::Runtime<Note>> runtime_;
};

// The white keys are 35 px wide and y = 40 lies below the black ones, so x = 10 and 20 are both on
// C4 and x = 40 is on D4. On a change of key the old note goes off before the new one comes on.
TEST_F(KeyboardScript, PressGlideAndReleaseSendNotesInOrder) {
    move(10, 40);
    EXPECT_EQ(runtime_->mouse_interaction(), toolkit::core::MouseInteraction::Pointer);
    EXPECT_EQ(press(), (Notes{on(60)}));
    EXPECT_EQ(runtime_->last_status(), toolkit::core::Status::Captured);
    EXPECT_EQ(move(20, 40), Notes{}) << "still on the same key";
    EXPECT_EQ(move(40, 40), (Notes{off(60), on(62)}));
    EXPECT_EQ(runtime_->last_status(), toolkit::core::Status::Ignored) << "moves are never captured";
    EXPECT_EQ(release(), (Notes{off(62)}));
    EXPECT_EQ(release(), Notes{}) << "nothing is pressed";
}

TEST_F(KeyboardScript, GlidingOffTheKeysReleasesAndPlaysNothingOnTheWayBack) {
    move(10, 40);
    EXPECT_EQ(press(), (Notes{on(60)}));
    // y = 55 is below the 48 px of the keyboard but still inside the window. Leaving the keys ends
    // the press, not just the note, so coming back with the button down plays nothing and the
    // later release has nothing to send.
    EXPECT_EQ(move(10, 55), (Notes{off(60)}));
    EXPECT_EQ(move(10, 40), Notes{});
    EXPECT_EQ(release(), Notes{});
    EXPECT_EQ(runtime_->last_status(), toolkit::core::Status::Ignored);
    move(10, 55);
    EXPECT_EQ(runtime_->mouse_interaction(), toolkit::core::MouseInteraction::Idle);
    EXPECT_EQ(press(), Notes{}) << "a press off the keys";
    EXPECT_EQ(runtime_->last_status(), toolkit::core::Status::Ignored);
}

TEST_F(KeyboardScript, LostReleasesAndDroppedStatesReleaseTheHeldKey) {
    move(10, 40);
    press();
    move(80, 40);  // E4
    // The second press sends the missing off before it plays the same key again, so each note-on
    // still gets its own off.
    EXPECT_EQ(press(), (Notes{off(64), on(64)})) << "a second press without a release";
    shown = false;
    EXPECT_EQ(rebuild(), (Notes{off(64)})) << "the keyboard left the view with a key down";
    shown = true;
    // The keyboard comes back with a new state that knows of no pressed key, and the late release
    // therefore sends nothing.
    rebuild();
    EXPECT_EQ(release(), Notes{});
    move(10, 40);
    press();
    // Cleared so that what is left to compare comes from closing the runtime alone. The owed
    // note-off goes to the program, since no further call to process() could return it.
    program_.received.clear();
    runtime_.reset();  // the window closes
    EXPECT_EQ(program_.received, (Notes{off(60)}));
}

TEST_F(KeyboardScript, APressWithoutFunctionsIsCapturedAndDrawnHeld) {
    with_functions = false;
    rebuild();
    move(10, 40);
    EXPECT_EQ(press(), Notes{});
    EXPECT_EQ(runtime_->last_status(), toolkit::core::Status::Captured);
    // The pressed C4 is drawn in the accent: a single quad one pixel short of the bottom.
    toolkit::render::Renderer r;
    runtime_->draw(r);
    // Counts the quads with the left edge and the height of a held C4 face. 47 px is the 48 px key
    // less the one pixel at the bottom.
    auto held_quads = [&] {
        int n = 0;
        for (const auto& c : r.scene().base)
            if (auto* q = std::get_if<toolkit::render::QuadCommand>(&c))
                n += q->quad.bounds.x == 0.5f && q->quad.bounds.height == 47 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(held_quads(), 1);
    release();
    runtime_->draw(r);
    EXPECT_EQ(held_quads(), 0);
}

TEST(Keyboard, AKeyHeldByTheAudioSideStaysInTheAccentUnderThePointer) {
    HeldNotes held{};
    // The note is marked in the held list, as if played from elsewhere, and the same key is passed
    // below as the one under the pointer. The held look has to win over the hover.
    held[60] = true;
    const KeyboardGeometry g = keyboard_visible_range({0, 0, 280, 48});
    toolkit::render::Renderer r;
    r.reset({280, 48});
    draw_keyboard(r, g, held, Palette::accent, {}, 60);
    const auto* face = std::get_if<toolkit::render::QuadCommand>(&r.scene().base[1]);
    // Fatal checks, because the pointers are dereferenced right after them and the stops are
    // indexed.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->quad.bounds.height, 47) << "the held face, not the idle key with its lip";
    const auto* gradient = std::get_if<toolkit::render::AngleGradient>(&face->background);
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->stops.size(), 2u);
    EXPECT_EQ(gradient->stops[1].color, Palette::accent);
}

}  // namespace
}  // namespace velmar::widgets
