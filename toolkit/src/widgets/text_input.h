// A one-line text field. The value belongs to the application: edits publish the new
// value through `on_input`, Enter publishes `on_submit` (and takes the key). Focus by
// click or by a focus task naming the field's id; a press elsewhere unfocuses. Mouse
// and Shift selection, double click selects a word, triple click everything; Ctrl+A,
// C, X and V go through the clipboard (a paste lands when the text arrives).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/src/core/click.h"
#include "toolkit/src/text/shaper.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widgets/text_editing.h"

namespace toolkit::widgets {

// Shows a value it never changes and turns pointer and key events into caret moves or messages
// carrying an edited value. What must outlive the widget (focus, caret, drag, pending paste) sits
// in `State` in the widget tree, while `value_` is set at construction. The two can therefore
// disagree, so `update` and `draw` clamp the offsets before using them. `update` handles pointer
// and clipboard events itself and hands keys to `key`, which edits through `TextEditing`.
// Horizontal scroll is not stored: painting and hit testing both derive it from the caret through
// `scroll_for`.
enum class TextInputStatus { Active, Hovered, Focused, Disabled };

struct TextInputStyle {
    render::Background background = theme::Palette{}.surface;
    render::Border border{theme::Palette{}.border, 1, 4};
    core::Color placeholder = theme::Palette{}.text_dim;
    core::Color value = theme::Palette{}.text;
    core::Color selection = theme::Palette{}.selection;
    core::Color caret = theme::Palette{}.text;
};

// Active keeps the struct's defaults; the other statuses change one colour each.
[[nodiscard]] inline TextInputStyle default_text_input_style(const theme::Theme& t, TextInputStatus s) {
    TextInputStyle style;
    if (s == TextInputStatus::Focused) style.border.color = t.palette.primary;
    if (s == TextInputStatus::Hovered) style.border.color = t.palette.text_dim;
    if (s == TextInputStatus::Disabled) style.value = t.palette.text_dim;
    return style;
}

template <class Message>
class TextInput final : public widget::Widget<Message>, public widget::Fluent<TextInput<Message>> {
public:
    using StyleFn = std::function<TextInputStyle(const theme::Theme&, TextInputStatus)>;

    TextInput(std::string placeholder, std::string value)
        : placeholder_(std::move(placeholder)), value_(std::move(value)) {
        font_ = text::defaults().font;
        size_ = text::defaults().size;
    }

    TextInput& id(std::string name) { return set(id_, std::optional<widget::Id>(widget::Id(std::move(name)))); }
    TextInput& on_input(std::function<Message(std::string)> f) { return set(on_input_, std::move(f)); }
    TextInput& on_submit(Message m) { return set(on_submit_, std::optional<Message>(std::move(m))); }
    TextInput& size(float s) { return set(size_, s); }
    TextInput& font(text::Font f) { return set(font_, std::move(f)); }
    TextInput& padding(core::Padding p) { return set(padding_, p); }
    TextInput& width(layout::Length w) { return set(width_, w); }
    TextInput& style(StyleFn f) { return set(style_, std::move(f)); }

    struct State final : widget::Focusable {
        bool focused = false;
        TextEditing edit;
        std::optional<core::Click> last_click;
        bool dragging = false;
        core::Modifiers modifiers;
        // One slot only: another Ctrl+V before the text arrives replaces the earlier read.
        std::shared_ptr<core::PendingRead> paste;  // a Ctrl+V whose text is on its way

        [[nodiscard]] bool is_focused() const override { return focused; }
        void focus() override {
            // The largest offset stands for "the end": the next `clamp` brings it down to the
            // value's size, which is not known here. A field that already has focus keeps its
            // caret.
            if (!focused) edit = TextEditing{static_cast<std::size_t>(-1), std::nullopt};
            focused = true;
        }
        void unfocus() override {
            focused = false;
            dragging = false;
            // The caret itself stays, so a later Shift click extends from where it was.
            edit.anchor.reset();
        }
    };

    layout::Sizing size() const override { return {width_, layout::Length::shrink()}; }
    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    layout::Node layout(widget::Tree&, const layout::Limits& limits) override {
        // The natural height is one line at 1.3 times the size plus padding; a size of 16 needs
        // 20.8 for the line. `text_of` uses the same 1.3, so change both together.
        return layout::Node(limits.resolve(width_, layout::Length::shrink(),
                                           {padding_.horizontal() + size_, size_ * 1.3f + padding_.vertical()}));
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle&,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        // A copy, because the tree is const here and the offsets may still have to be clamped to a
        // value that changed since the last event.
        State state = tree.state_as<State>();
        state.edit.clamp(value_);
        // A missing `on_input_` wins over focus. Such a field looks disabled, yet it can still be
        // focused, selected in and copied from.
        TextInputStatus status = !on_input_          ? TextInputStatus::Disabled
                                 : state.focused     ? TextInputStatus::Focused
                                 : cursor.is_over(b) ? TextInputStatus::Hovered
                                                     : TextInputStatus::Active;
        TextInputStyle look = (style_ ? style_ : StyleFn(default_text_input_style))(theme, status);
        r.fill_quad({b, look.border}, look.background);
        const core::Rectangle area = text_area(b);
        const auto line = text::shape(value_, font_, size_);
        const float scroll = scroll_for(*line, state, area);
        // The layer clips to the padded area, since scrolled text runs past both of its ends. The
        // selection goes first so that the text is painted over it.
        r.with_layer(area.intersection(viewport), [&] {
            if (state.focused && state.edit.has_selection()) {
                float x0 = caret_x(*line, state.edit.selection_start()),
                      x1 = caret_x(*line, state.edit.selection_end());
                r.fill_quad({{area.x + x0 - scroll, area.y, x1 - x0, area.height}, {}, {}, false}, look.selection);
            }
            if (value_.empty()) {
                if (!placeholder_.empty())
                    r.fill_text(text_of(placeholder_), {area.x, area.center().y}, look.placeholder, area);
            } else {
                r.fill_text(text_of(value_), {area.x - scroll, area.center().y}, look.value, area);
            }
            if (state.focused && !state.edit.has_selection()) {
                // Rounded to a whole coordinate so the one-unit bar does not fall between two.
                float x = std::round(area.x + caret_x(*line, state.edit.caret) - scroll);
                r.fill_quad({{x, area.y, 1, area.height}, {}, {}, false}, look.caret);
            }
        });
    }

    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        op.focusable(id_ ? &*id_ : nullptr, l.bounds(), tree.state_as<State>());
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle&) override {
        auto& state = tree.state_as<State>();
        // The application may have handed in a shorter value since the last event, and the code
        // below uses these offsets on `value_`.
        state.edit.clamp(value_);
        const core::Rectangle b = l.bounds();
        if (auto* m = std::get_if<core::ModifiersChanged>(&e)) {
            // Kept for the press branch, which needs Shift; key presses bring their own modifiers.
            state.modifiers = m->modifiers;
            return;
        }
        if (std::holds_alternative<core::ClipboardArrived>(e) && state.paste) {
            auto pasted = state.paste->take();
            // Nothing to take yet: `paste` stays set and a later arrival tries again.
            if (!pasted) return;
            state.paste.reset();
            // Lands where the caret is now, unless the field was left meanwhile.
            if (auto* text = std::get_if<std::string>(&*pasted); text && state.focused && on_input_) {
                // `insert` also moves the caret, ahead of the application taking the new value. If
                // it settles on a shorter one, the next clamp pulls the caret back in.
                std::string v = state.edit.insert(value_, one_line(*text));
                if (v != value_) shell.publish(on_input_(std::move(v)));
                shell.request_redraw(b);
            }
            return;
        }
        if (auto* p = std::get_if<core::ButtonPressed>(&e)) {
            // A press outside, with whichever button, drops focus but is not captured, so the
            // widget under it can still use it.
            if (!cursor.is_over(b)) {
                if (state.focused) {
                    state.unfocus();
                    shell.request_redraw(b);
                }
                return;
            }
            if (p->button != core::MouseButton::Left) return;
            // Has to be worked out before the caret moves: the scroll depends on the caret, and
            // the press refers to the text as it was last drawn.
            const std::size_t at = index_at(l, state, cursor.position->x);
            auto click = core::Click::make(*cursor.position, p->button, state.last_click);
            state.last_click = click;
            // Set directly and not through `focus()`, which would send the caret to the end and
            // spoil the start of a Shift click's selection.
            state.focused = true;
            switch (click.kind()) {
            case core::Click::Kind::Single:
                state.edit.move_to(at, state.modifiers.shift);
                // Only a single click starts a drag, so a small movement after a double or triple
                // click does not undo its selection.
                state.dragging = true;
                break;
            case core::Click::Kind::Double: state.edit.select_word(value_, at); break;
            case core::Click::Kind::Triple: state.edit.select_all(value_); break;
            }
            shell.capture_event();
            shell.request_redraw(b);
            return;
        }
        if (std::holds_alternative<core::ButtonReleased>(e)) {
            state.dragging = false;
            return;
        }
        if (auto* mv = std::get_if<core::CursorMoved>(&e); mv && state.dragging) {
            // Uses the event's own position without a bounds test, so a drag goes on outside the
            // field. The first move anchors the selection at the caret left by the press.
            state.edit.move_to(index_at(l, state, mv->position.x), true);
            shell.request_redraw(b);
            return;
        }
        if (auto* k = std::get_if<core::KeyPressed>(&e); k && state.focused) key(state, *k, cb, shell, b);
    }

    core::MouseInteraction mouse_interaction(const widget::Tree&, layout::Layout l, core::Cursor c,
                                             const core::Rectangle&) const override {
        if (!c.is_over(l.bounds())) return core::MouseInteraction::None;
        // Idle instead of None: a disabled field still claims the pointer from the layers beneath
        // it in a `Stack`.
        return on_input_ ? core::MouseInteraction::Text : core::MouseInteraction::Idle;
    }

private:
    void key(State& state, const core::KeyPressed& k, core::Clipboard& cb, widget::Shell<Message>& shell,
             const core::Rectangle& b) {
        const core::Modifiers mods = k.modifiers;
        TextEditing& edit = state.edit;
        auto publish = [&](std::string v) {
            // Edits that change nothing, such as Backspace at the start, send no message. Callers
            // test `on_input_` beforehand as well, because building the argument already moves the
            // caret and drops the selection.
            if (on_input_ && v != value_) shell.publish(on_input_(std::move(v)));
        };
        // Escape and Tab return before the capture below, so other widgets or the application can
        // still act on them. Other keys are captured while the field has focus, even those it has
        // no use for.
        if (k.key.is(core::NamedKey::Escape)) {
            state.unfocus();
            shell.request_redraw(b);
            return;
        }
        if (k.key.is(core::NamedKey::Tab)) return;
        shell.capture_event();
        shell.request_redraw(b);
        if (mods.control && !mods.alt) {
            if (k.key.is_character("a")) edit.select_all(value_);
            if ((k.key.is_character("c") || k.key.is_character("x")) && edit.has_selection()) {
                // Cut erases only if `write` gives back an empty result. Without `on_input_`,
                // Ctrl+X does no more than Ctrl+C.
                if (cb.write(edit.selected(value_)).empty() && k.key.is_character("x") && on_input_)
                    publish(edit.insert(value_, ""));
            }
            if (k.key.is_character("v") && on_input_) {
                // Only starts the read; the text is inserted by the `ClipboardArrived` branch of
                // `update`.
                state.paste = cb.read();
                shell.watch(state.paste);
            }
            if (k.key.is(core::NamedKey::ArrowLeft)) edit.move_to(0, mods.shift);
            if (k.key.is(core::NamedKey::ArrowRight)) edit.move_to(value_.size(), mods.shift);
            // Ends the branch for unhandled letters too, so a Ctrl shortcut never types its
            // character.
            return;
        }
        if (const core::NamedKey* named = k.key.as_named()) {
            switch (*named) {
            case core::NamedKey::Enter:
                if (on_submit_) shell.publish(*on_submit_);
                // Returns even with nothing to submit; otherwise a line break in the key's text
                // would be typed as a space.
                return;
            case core::NamedKey::Backspace:
                if (on_input_) publish(edit.backspace(value_));
                return;
            case core::NamedKey::Delete:
                if (on_input_) publish(edit.erase_forward(value_));
                return;
            case core::NamedKey::ArrowLeft: edit.left(value_, mods.shift); return;
            case core::NamedKey::ArrowRight: edit.right(value_, mods.shift); return;
            case core::NamedKey::Home: edit.move_to(0, mods.shift); return;
            case core::NamedKey::End: edit.move_to(value_.size(), mods.shift); return;
            // Goes on to the text below, so a named key that carries text can still type it.
            default: break;
            }
        }
        if (k.text && on_input_ && !mods.alt && !mods.logo) {
            std::string typed = one_line(*k.text);
            // The test matters with a selection: inserting an empty string would delete it.
            if (!typed.empty()) publish(edit.insert(value_, typed));
        }
    }

    // Control characters and line breaks have no place in a one-line field.
    static std::string one_line(const std::string& s) {
        std::string out;
        for (char c : s) {
            // Unsigned, so that UTF-8 bytes from 0x80 up pass the range test below; as negative
            // chars they would be dropped.
            auto u = static_cast<unsigned char>(c);
            // Each byte is replaced on its own, so "a\r\nb" comes out with two spaces.
            if (u == '\n' || u == '\r' || u == '\t')
                out += ' ';
            else if (u >= 0x20 && u != 0x7F)
                out += c;
        }
        return out;
    }

    core::Rectangle text_area(const core::Rectangle& b) const {
        return {b.x + padding_.left, b.y + padding_.top, std::max(b.width - padding_.horizontal(), 0.0f),
                std::max(b.height - padding_.vertical(), 0.0f)};
    }
    text::Text text_of(std::string s) const {
        return text::Text{std::move(s), size_, 1.3f, font_, core::Horizontal::Left, core::Vertical::Center};
    }
    static float caret_x(const text::ShapedLine& line, std::size_t index) {
        // Takes the first stop at or after the index, which relies on the stops being in byte
        // order; past the last one the caret stands at the line's end.
        for (const auto& [byte, x] : line.carets)
            if (byte >= index) return x;
        return line.width;
    }
    // Keeps the caret in view when the value is wider than the field.
    static float scroll_for(const text::ShapedLine& line, const State& state, const core::Rectangle& area) {
        if (line.width <= area.width) return 0.0f;
        // Puts the caret one unit inside the right edge, room for its own width. With a line of
        // 300 in an area of 100, a caret at 250 scrolls by 151 and shows at 99; one at 50 gives
        // -49, clamped to 0; one at 300 gives the maximum, 201.
        return std::clamp(caret_x(line, state.edit.caret) - area.width + 1.0f, 0.0f, line.width - area.width + 1.0f);
    }
    std::size_t index_at(layout::Layout l, const State& state, float x) const {
        const core::Rectangle area = text_area(l.bounds());
        const auto line = text::shape(value_, font_, size_);
        // Undoes the shift applied in `draw`, giving a position along the unscrolled line.
        const float local = x - area.x + scroll_for(*line, state, area);
        std::size_t best = 0;
        float best_d = 1e30f;
        for (const auto& [byte, cx] : line->carets) {
            float d = std::fabs(cx - local);
            // Strictly less, so a tie keeps the earlier stop. With stops at 0, 8 and 16, a
            // position of 11 picks the one at 8 (distance 3 against 5). A line without stops gives
            // 0.
            if (d < best_d) {
                best_d = d;
                best = byte;
            }
        }
        return best;
    }
    using widget::Fluent<TextInput<Message>>::set;

    std::string placeholder_;
    std::string value_;
    std::optional<widget::Id> id_;
    std::function<Message(std::string)> on_input_;
    std::optional<Message> on_submit_;
    float size_ = 16.0f;
    text::Font font_;
    core::Padding padding_{5};
    layout::Length width_ = layout::Length::fill();
    StyleFn style_;
};

}  // namespace toolkit::widgets
