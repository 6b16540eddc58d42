// Choose one of several options: a field showing the selection and an arrow handle;
// pressing it opens a menu as an overlay below (or above) it, as wide as its widest option and
// kept inside the room its ancestors leave it, scrolling with the wheel (with a thin indicator)
// when the list is long; it opens with the selection in view, marked; a choice, an outside press
// or Escape closes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/src/text/shaper.h"
#include "toolkit/src/text/utf8.h"
#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

// Draws a field for the current selection and, while open, hands out a menu overlay that shares
// the field's State in the widget tree. PickList::update does the opening and the menu does the
// closing, so the open flag passes between them. On opening, the next menu layout picks a side,
// sizes the list and scrolls the selection into view. A choice is sent as a message from
// on_select, and the shown selection stays as it was until the list is built with a new one. Field
// height, menu rows, scrolling and hit tests share row_height().
enum class PickListStatus { Active, Hovered, Opened };

struct PickListStyle {
    core::Color text_color = theme::Palette{}.text;
    core::Color placeholder_color = theme::Palette{}.text_dim;
    core::Color handle_color = theme::Palette{}.text_dim;
    render::Background background = theme::Palette{}.surface;
    render::Border border{theme::Palette{}.border, 1, 4};
};

// The selected colours mark the row under the pointer, or the current selection while no row is
// hovered.
struct MenuStyle {
    render::Background background = theme::Palette{}.surface;
    render::Border border{theme::Palette{}.border, 1, 4};
    core::Color text_color = theme::Palette{}.text;
    core::Color selected_text_color = theme::Palette{}.text;
    render::Background selected_background = theme::Palette{}.primary;
    render::Shadow shadow;
};

// What draws at the right end of the field: the toolkit's chevron, or nothing.
enum class PickListHandle { Arrow, None };

template <class T, class Message>
class PickList final : public widget::Widget<Message> {
public:
    using StyleFn = std::function<PickListStyle(const theme::Theme&, PickListStatus)>;
    using MenuStyleFn = std::function<MenuStyle(const theme::Theme&)>;

    // Both functions are called without a check, and an empty std::function throws
    // std::bad_function_call when called. The label function runs for each option at each layout,
    // so its cost grows with the list.
    PickList(std::vector<T> options, std::optional<T> selected, std::function<Message(T)> on_select,
             std::function<std::string(const T&)> label)
        : options_(std::move(options)),
          selected_(std::move(selected)),
          on_select_(std::move(on_select)),
          label_(std::move(label)) {
        font_ = text::defaults().font;
        text_size_ = text::defaults().size;
    }

    PickList& text_size(float s) { return set(text_size_, s); }
    PickList& font(text::Font f) { return set(font_, std::move(f)); }
    PickList& width(layout::Length w) { return set(width_, w); }
    PickList& padding(core::Padding p) { return set(padding_, p); }
    PickList& handle(PickListHandle h) { return set(handle_, h); }
    // The chevron's text size; the list's text size unless set.
    PickList& handle_size(float s) { return set(handle_size_, std::optional<float>(s)); }
    PickList& placeholder(std::string p) { return set(placeholder_, std::move(p)); }
    PickList& style(StyleFn f) { return set(style_, std::move(f)); }
    PickList& menu_style(MenuStyleFn f) { return set(menu_style_, std::move(f)); }

    struct State {
        bool open = false;
        float menu_offset = 0.0f;
        // Set on opening: the first layout of the menu scrolls the selection into view, once, so
        // that the wheel moves freely after.
        bool reveal_selected = false;
    };

    layout::Sizing size() const override { return {width_, layout::Length::shrink()}; }
    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    // The field is sized for the widest label, not the selected one, so its shrink width does not
    // change with the choice. With labels 40 and 90 wide, a handle of 16 and 20 of horizontal
    // padding, the content width is 90 + 16 + 20 = 126. An empty option list leaves the
    // placeholder, or zero, as the widest.
    layout::Node layout(widget::Tree&, const layout::Limits& limits) override {
        float widest = 0;
        for (const auto& o : options_) widest = std::max(widest, measure(label_(o)));
        if (!placeholder_.empty()) widest = std::max(widest, measure(placeholder_));
        const float handle = handle_width();
        core::Size content{widest + handle + padding_.horizontal(), row_height()};
        return layout::Node(limits.resolve(width_, layout::Length::shrink(), content));
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle&,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        const auto& state = tree.state_as<State>();
        // Open is tested first, so the field keeps its opened look whether the pointer is over it
        // or away.
        PickListStatus status = state.open          ? PickListStatus::Opened
                                : cursor.is_over(b) ? PickListStatus::Hovered
                                                    : PickListStatus::Active;
        PickListStyle look = style_ ? style_(theme, status) : PickListStyle{};
        r.fill_quad({b, look.border}, look.background);
        const float handle = handle_width();
        core::Rectangle clip{b.x + padding_.left, b.y, std::max(b.width - padding_.horizontal() - handle, 0.0f),
                             b.height};
        // A long option ends in "…" before the chevron rather than under it.
        if (selected_) {
            r.fill_text(fitted(label_(*selected_), clip.width), {clip.x, b.center().y}, look.text_color,
                        clip.intersection(viewport));
        } else if (!placeholder_.empty()) {
            r.fill_text(fitted(placeholder_, clip.width), {clip.x, b.center().y}, look.placeholder_color,
                        clip.intersection(viewport));
        }
        if (handle_ == PickListHandle::Arrow) {
            std::string chevron;
            text::append_utf8(chevron, text::chevron_down);
            // Right alignment puts the chevron's end at the anchor, the inner edge of the right
            // padding, whatever its size.
            text::Text arrow = text_of(chevron, core::Horizontal::Right);
            arrow.size = handle_size_.value_or(text_size_);
            r.fill_text(arrow, {b.right() - padding_.right, b.center().y}, look.handle_color, b.intersection(viewport));
        }
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard&,
                widget::Shell<Message>& shell, const core::Rectangle&) override {
        auto& state = tree.state_as<State>();
        if (auto* p = std::get_if<core::ButtonPressed>(&e); p && p->button == core::MouseButton::Left) {
            if (cursor.is_over(l.bounds()) && !state.open) {
                state.open = true;
                // The offset of an earlier opening is dropped here; the menu's layout then sets it
                // from the selection.
                state.menu_offset = 0;
                state.reveal_selected = true;
                shell.capture_event();
                shell.request_redraw(l.bounds());
            }
        }
    }

    core::MouseInteraction mouse_interaction(const widget::Tree&, layout::Layout l, core::Cursor c,
                                             const core::Rectangle&) const override {
        return c.is_over(l.bounds()) ? core::MouseInteraction::Pointer : core::MouseInteraction::None;
    }

    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l, core::Vector t,
                                                           const core::Rectangle& room) override {
        auto& state = tree.state_as<State>();
        if (!state.open) return std::nullopt;
        // The overlay borrows this widget and its tree state, so both must outlive it. The field
        // is moved by `t` so that the menu can compare it directly with `room`.
        return std::make_unique<Menu>(*this, state, l.bounds().translate(t), room);
    }

private:
    class Menu final : public widget::Overlay<Message> {
    public:
        Menu(PickList& owner, State& state, core::Rectangle field, core::Rectangle room)
            : owner_(owner), state_(state), field_(field), room_(room) {}

        layout::Node layout(core::Size bounds) override {
            const core::Rectangle area = room_.intersection(core::Rectangle::with_size(bounds));
            const float row = owner_.row_height();
            const float full = row * static_cast<float>(owner_.options_.size());
            const float below = std::max(area.bottom() - field_.bottom(), 0.0f);
            const float above = std::max(field_.y - area.y, 0.0f);
            // The menu opens below when the whole list fits there, or when below is at least as
            // roomy as above. With 100 below, 200 above and eight rows of 30, 100 is less than
            // both 240 and 200, so it opens above.
            const bool down = below >= std::min(full, 1e9f) || below >= above;
            // A list that scrolls shows whole rows only, so its last visible option is never cut.
            const float room = down ? below : above;
            // In 200 of room, rows of 30 give floor(200 / 30) * 30 = 180. When not even one row
            // fits, this is 0 and the height falls back to the room itself.
            const float whole_rows = std::floor(room / row) * row;
            const float height = std::min(full, whole_rows > 0 ? whole_rows : room);
            // As wide as the widest option, so that none is cut; never narrower than the field.
            float widest = 0;
            for (const auto& o : owner_.options_) widest = std::max(widest, owner_.measure(owner_.label_(o)));
            const float width =
                std::min(std::max(field_.width, std::ceil(widest + owner_.padding_.horizontal())), area.width);
            // The menu starts at the field's left edge and slides left if it would pass the right
            // edge of the area: a field at 300 with a menu 200 wide in an area from 0 to 400 gives
            // x = 200. The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp requires.
            const float x = std::clamp(field_.x, area.x, std::max(area.right() - width, area.x));
            const float y = down ? field_.bottom() : field_.y - height;
            if (state_.reveal_selected) {
                state_.reveal_selected = false;
                state_.menu_offset = owner_.offset_showing_selected(height);
            }
            // Clamping at each layout also catches an offset left over from a longer list or a
            // lower menu. A list that fits has 0 as its only offset.
            state_.menu_offset = std::clamp(state_.menu_offset, 0.0f, std::max(full - height, 0.0f));
            layout::Node node(core::Size{width, height});
            node.move_to({x, y});
            return node;
        }

        void draw(render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle&, layout::Layout l,
                  core::Cursor cursor) const override {
            const core::Rectangle b = l.bounds();
            MenuStyle look = owner_.menu_style_ ? owner_.menu_style_(theme) : MenuStyle{};
            r.fill_quad({b, look.border, look.shadow}, look.background);
            const float row = owner_.row_height();
            auto hovered = hovered_index(l, cursor);
            r.with_layer(b, [&] {
                for (std::size_t i = 0; i < owner_.options_.size(); ++i) {
                    core::Rectangle rb{b.x, b.y + row * static_cast<float>(i) - state_.menu_offset, b.width, row};
                    if (!rb.intersects(b)) continue;
                    const bool selected = owner_.selected_ && *owner_.selected_ == owner_.options_[i];
                    // The pointer takes the mark away from the selection while it is over a row.
                    // With no row hovered, options equal to the selected value are marked,
                    // duplicates included.
                    const bool hot = hovered ? *hovered == i : selected;
                    if (hot) r.fill_quad({rb.shrink(1), {{}, 0, 3}}, look.selected_background);
                    r.fill_text(owner_.fitted(owner_.label_(owner_.options_[i]), b.width - owner_.padding_.horizontal()),
                                {rb.x + owner_.padding_.left, rb.center().y},
                                hot ? look.selected_text_color : look.text_color, b);
                }
                // A list longer than the menu shows how much lies beyond its edges.
                const float full = row * static_cast<float>(owner_.options_.size());
                if (full > b.height + 0.5f) {
                    // The thumb's share of the track equals the visible share of the list. A
                    // 150-high menu over 300 of rows has a track of 144 and a thumb of 72; at the
                    // last offset, 150, `along` is 72 * 150 / 150 = 72, which puts the thumb at
                    // the track's end. The 12-pixel minimum keeps it visible in long lists, and
                    // the outer min keeps it within a short track.
                    const float inset = 3, track = b.height - 2 * inset;
                    const float thumb = std::min(std::max(track * b.height / full, 12.0f), track);
                    const float along = (track - thumb) * state_.menu_offset / (full - b.height);
                    r.fill_quad({{b.right() - inset - 3, b.y + inset + along, 3, thumb}, {{}, 0, 1.5f}},
                                look.text_color.with_alpha(0.35f));
                }
            });
        }

        void update(const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard&,
                    widget::Shell<Message>& shell) override {
            const core::Rectangle b = l.bounds();
            if (auto* p = std::get_if<core::ButtonPressed>(&e)) {
                if (cursor.is_over(b)) {
                    if (auto i = hovered_index(l, cursor); i && p->button == core::MouseButton::Left) {
                        shell.publish(owner_.on_select_(owner_.options_[*i]));
                        state_.open = false;
                    }
                    shell.capture_event();
                } else {
                    // The menu is closed before the press can reach the field, whose update opens
                    // a closed list. That is why a press on the field has to be captured: passed
                    // on, it would open the menu again.
                    state_.open = false;
                    // A press on the field itself only closes; anywhere else it goes on to what lies there.
                    if (cursor.is_over(field_)) shell.capture_event();
                    shell.request_redraw(field_);
                }
                shell.request_redraw(b);
            } else if (auto* w = std::get_if<core::WheelScrolled>(&e); w && cursor.is_over(b)) {
                const float dy = w->unit == core::ScrollUnit::Lines ? w->y * owner_.row_height() : w->y;
                // A NaN would pass through std::clamp unchanged and stick in the offset, so such a
                // step is dropped, though the event is still captured.
                if (std::isfinite(dy)) {
                    const float full = owner_.row_height() * static_cast<float>(owner_.options_.size());
                    state_.menu_offset = std::clamp(state_.menu_offset - dy, 0.0f, std::max(full - b.height, 0.0f));
                }
                shell.capture_event();
                shell.request_redraw(b);
            } else if (auto* k = std::get_if<core::KeyPressed>(&e); k && k->key.is(core::NamedKey::Escape)) {
                // Taken here, so that nothing else acts on the Escape that closed the menu.
                state_.open = false;
                shell.capture_event();
                shell.request_redraw(field_);
                shell.request_redraw(b);
            } else if (std::holds_alternative<core::CursorMoved>(e)) {
                // Which row is marked is worked out while drawing, so a move needs a redraw to
                // show it, and it is left uncaptured.
                shell.request_redraw(b);
            }
        }

        core::MouseInteraction mouse_interaction(layout::Layout l, core::Cursor c) const override {
            return c.is_over(l.bounds()) ? core::MouseInteraction::Pointer : core::MouseInteraction::None;
        }

    private:
        // Undoes the scroll to find the row under the pointer: 40 down the menu with an offset of
        // 60 and rows of 30 gives floor(100 / 30) = 3. The range check comes before the cast
        // because converting a negative or too large float to an unsigned index is undefined.
        std::optional<std::size_t> hovered_index(layout::Layout l, core::Cursor cursor) const {
            auto p = cursor.position_in(l.bounds());
            if (!p) return std::nullopt;
            float k = std::floor((p->y + state_.menu_offset) / owner_.row_height());
            if (k < 0 || k >= static_cast<float>(owner_.options_.size())) return std::nullopt;
            return static_cast<std::size_t>(k);
        }

        PickList& owner_;
        State& state_;
        core::Rectangle field_;
        core::Rectangle room_;
    };

    // Where a menu `height` high opens: at the top when the selection shows there, else with the
    // selection in the middle (whole rows, so none is cut), clamped to the list by the caller.
    [[nodiscard]] float offset_showing_selected(float height) const {
        if (!selected_) return 0.0f;
        const auto at = std::find(options_.begin(), options_.end(), *selected_);
        if (at == options_.end()) return 0.0f;
        const float row = row_height();
        const float index = static_cast<float>(at - options_.begin());
        // The 0.5 absorbs rounding, so that a row ending exactly at the menu's edge counts as
        // shown.
        if ((index + 1) * row <= height + 0.5f) return 0.0f;
        // Five rows of 30 show in 150, so a selection at index 10 opens at (10 - 2) * 30 = 240,
        // with rows 8 to 12 in view. At least one row is assumed, even for a menu lower than a
        // row.
        const float visible = std::max(std::floor((height + 0.5f) / row), 1.0f);
        return std::max(index - std::floor((visible - 1) / 2), 0.0f) * row;
    }

    // Room for the chevron (its advance) and a small gap before it.
    [[nodiscard]] float handle_width() const {
        return handle_ == PickListHandle::Arrow ? handle_size_.value_or(text_size_) : 0.0f;
    }
    // The 1.3 is the line height that text_of sets too; changing one without the other would leave
    // the rows too high or too low for their text.
    [[nodiscard]] float row_height() const { return text_size_ * 1.3f + padding_.vertical(); }
    [[nodiscard]] text::Text text_of(std::string s, core::Horizontal align) const {
        return text::Text{std::move(s), text_size_, 1.3f, font_, align, core::Vertical::Center};
    }
    [[nodiscard]] text::Text fitted(std::string s, float width) const {
        text::Text t = text_of(std::move(s), core::Horizontal::Left);
        t.content = text::elide(t, width);
        return t;
    }
    [[nodiscard]] float measure(const std::string& s) const {
        return text::measure(text_of(s, core::Horizontal::Left)).width;
    }
    // Both arguments must deduce the same F, which is why handle_size wraps its float in an
    // optional first.
    template <class F>
    PickList& set(F& field, F value) {
        field = std::move(value);
        return *this;
    }

    std::vector<T> options_;
    std::optional<T> selected_;
    std::function<Message(T)> on_select_;
    std::function<std::string(const T&)> label_;
    std::string placeholder_;
    float text_size_ = 16.0f;
    text::Font font_;
    layout::Length width_ = layout::Length::shrink();
    core::Padding padding_{5, 10};
    PickListHandle handle_ = PickListHandle::Arrow;
    std::optional<float> handle_size_;
    StyleFn style_;
    MenuStyleFn menu_style_;
};

}  // namespace toolkit::widgets
