// The piano keyboard at the bottom of the editor: as many octaves as its width allows, centred on
// middle C, with the sounding notes lit, the key under the pointer tinted and every C named.
// Pressing a key plays it, dragging across the keys glides from note to note, releasing ends the
// note. The keyboard plays nothing itself: it publishes the messages that its builder's two
// function objects make of a note going down and up. A key it holds down when its state is
// dropped (the page or the window closes) or when a second press comes without a release is
// released through the same function, so no note hangs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/src/render/gradient.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

using HeldNotes = std::array<bool, 128>;

// Where the keys lie for the keyboard's bounds.
struct KeyboardGeometry {
    toolkit::core::Rectangle bounds;
    int octaves = 1;
    int low = 60;  // the lowest and the highest visible note, both a C
    int high = 72;
    float white_width = 0;
    float black_width = 0;
    float black_height = 0;
    int base = 0;  // the column of `low`

    // The white-key column a note's key starts at (a black key is centred on it).
    [[nodiscard]] float column(int note) const;
    [[nodiscard]] float white_left(int note) const { return bounds.x + column(note) * white_width; }
    [[nodiscard]] float black_left(int note) const { return white_left(note) - black_width / 2; }
};

[[nodiscard]] constexpr bool is_black_key(int note) {
    const int pc = note % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

[[nodiscard]] KeyboardGeometry keyboard_visible_range(const toolkit::core::Rectangle& bounds);
// The note under `p`; black keys win in their band.
[[nodiscard]] std::optional<std::uint8_t> keyboard_hit_test(const KeyboardGeometry& g, toolkit::core::Point p);
// "C4" for note 60, "C-1" for note 0.
[[nodiscard]] std::string keyboard_c_label(int note);
void keyboard_note_label(toolkit::render::Renderer& r, std::string_view text, float x, float y, Color color);
[[nodiscard]] toolkit::render::AngleGradient keyboard_key_gradient(Color top, Color bottom);
// The whole keyboard: held keys (flagged or pressed) in the accent, `hit` tinted.
void draw_keyboard(toolkit::render::Renderer& r, const KeyboardGeometry& g, const HeldNotes& held, Color accent,
                   std::optional<std::uint8_t> pressed, std::optional<std::uint8_t> hit);

template <class Message>
struct KeyboardState {
    std::optional<std::uint8_t> pressed;
    std::optional<std::uint8_t> hovered;
    toolkit::widget::Owed<Message> note_off;  // of the pressed key
};

template <class Message>
class Keyboard final : public LeafWidget<Keyboard<Message>, KeyboardState<Message>, Message> {
    using Base = LeafWidget<Keyboard<Message>, KeyboardState<Message>, Message>;

public:
    using NoteMessage = std::function<Message(std::uint8_t)>;
    using State = KeyboardState<Message>;

    explicit Keyboard(const HeldNotes& held)
        : Base(toolkit::layout::Length::fill(), toolkit::layout::px(48)), held_(held) {}

    Keyboard& accent(Color c) { return set(accent_, c); }
    Keyboard& on_press(NoteMessage f) { return set(on_press_, std::move(f)); }
    Keyboard& on_release(NoteMessage f) { return set(on_release_, std::move(f)); }

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override {
        const toolkit::core::Rectangle bounds = ctx.bounds();
        if (!bounds.intersects(ctx.viewport)) return;
        const KeyboardGeometry g = keyboard_visible_range(bounds);
        draw_keyboard(ctx.r, g, held_, accent_, ctx.template state<State>().pressed, hit(g, ctx.cursor));
    }

    void on_event(const typename Base::Input& ctx) override {
        auto& state = ctx.template state<State>();
        auto& shell = ctx.shell;
        const toolkit::core::Rectangle bounds = ctx.bounds();
        const KeyboardGeometry g = keyboard_visible_range(bounds);
        const auto note = hit(g, ctx.cursor);
        if (auto* p = std::get_if<toolkit::core::ButtonPressed>(&ctx.event)) {
            if (p->button != toolkit::core::MouseButton::Left || !note) return;
            // A press without a release before it: that key goes up first.
            release(state, shell);
            press(state, *note, shell);
            shell.request_redraw(bounds);
            shell.capture_event();
        } else if (auto* rel = std::get_if<toolkit::core::ButtonReleased>(&ctx.event)) {
            if (rel->button != toolkit::core::MouseButton::Left || !state.pressed) return;
            release(state, shell);
            shell.request_redraw(bounds);
            shell.capture_event();
        } else if (std::holds_alternative<toolkit::core::CursorMoved>(ctx.event)) {
            if (state.pressed && note != state.pressed) {
                release(state, shell);
                if (note) press(state, *note, shell);
                shell.request_redraw(bounds);
            }
            if (note != state.hovered) {
                state.hovered = note;
                shell.request_redraw(bounds);
            }
        }
    }

    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override {
        return hit(keyboard_visible_range(ctx.bounds()), ctx.cursor) ? toolkit::core::MouseInteraction::Pointer
                                                                     : toolkit::core::MouseInteraction::Idle;
    }

private:
    using Base::set;

    static std::optional<std::uint8_t> hit(const KeyboardGeometry& g, toolkit::core::Cursor cursor) {
        return cursor.position ? keyboard_hit_test(g, *cursor.position) : std::nullopt;
    }

    void press(State& state, std::uint8_t note, toolkit::widget::Shell<Message>& shell) const {
        state.pressed = note;
        if (on_press_) shell.publish(on_press_(note));
        if (on_release_) state.note_off.owe(shell, on_release_(note));
    }

    void release(State& state, toolkit::widget::Shell<Message>& shell) const {
        state.pressed.reset();
        state.note_off.settle(shell);
    }

    HeldNotes held_;
    Color accent_ = Palette::accent;
    NoteMessage on_press_;
    NoteMessage on_release_;
};

}  // namespace velmar::widgets
