/*
 * Lays out, hit-tests and draws a row of piano keys. A geometry is first derived from the bounds,
 * and both the hit test and the drawing take the key positions from it, so the visible and the
 * clickable keys share their edges. Nothing is kept between calls: the held, pressed and
 * pointed-at notes come in as arguments. Drawing goes from back to front, because the black keys
 * overlap the white ones.
 */
#include "velmar/src/widgets/keyboard.h"

#include <algorithm>
#include <cmath>

#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gradients.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::render::Background;
using toolkit::render::Border;
using toolkit::render::Quad;
using toolkit::render::Radius;
using toolkit::render::Renderer;

// The white-key column of each pitch class; a black key takes the column of the white key to its
// right, on whose left edge it is centred.
constexpr std::array<int, 12> pitch_column = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

// The border has no width; it is there to carry the corner radius.
void key_quad(Renderer& r, const Rectangle& rect, Radius radius, const Background& bg) {
    r.fill_quad(Quad(rect, Border{Color::transparent(), 0, radius}, {}, false), bg);
}

Color rgb_times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color grey(float r, float g, float b, float t) { return {r + t, g + t, b + t, 1}; }

}  // namespace

// Columns count white keys, seven to the octave, from the lowest visible note. With low = 48 the
// base is 0 + 7 * 4 = 28, so note 61 gets 1 + 7 * 5 - 28 = 8, the same column as note 62, on whose
// left edge it is centred.
float KeyboardGeometry::column(int note) const {
    return static_cast<float>(pitch_column[static_cast<std::size_t>(note % 12)] + 7 * (note / 12) - base);
}

// A width of 800 gives floor(40) - 1 = 39 columns, so 5 octaves from note 36 to note 96. These
// hold 36 white keys, each about 22.2 px wide, which fill the width exactly.
KeyboardGeometry keyboard_visible_range(const Rectangle& bounds) {
    KeyboardGeometry g;
    g.bounds = bounds;
    // Clamped while still a float: a width that is no number, or no finite one, converts safely.
    const float octaves = std::trunc((std::floor(bounds.width / 20) - 1) / 7);
    // NaN fails both comparisons and gives one octave; an infinite width gives ten.
    g.octaves = octaves >= 10 ? 10 : octaves >= 1 ? static_cast<int>(octaves) : 1;
    g.low = 60 - 12 * (g.octaves / 2);
    // At the limit of ten octaves low is 0 and high is 120, so each visible note is a valid index
    // into HeldNotes.
    g.high = std::min(g.low + 12 * g.octaves, 127);
    // The closing C counts too: one octave shows 8 white keys, not 7.
    int whites = 0;
    for (int n = g.low; n <= g.high; ++n) whites += is_black_key(n) ? 0 : 1;
    g.white_width = bounds.width / static_cast<float>(std::max(whites, 1));
    g.black_width = 0.6f * g.white_width;
    g.black_height = 0.62f * bounds.height;
    g.base = pitch_column[static_cast<std::size_t>(g.low % 12)] + 7 * (g.low / 12);
    return g;
}

std::optional<std::uint8_t> keyboard_hit_test(const KeyboardGeometry& g, Point p) {
    if (!g.bounds.contains(p)) return std::nullopt;
    // A point in this band that lies between black keys falls through to the white keys.
    if (p.y < g.bounds.y + g.black_height) {
        for (int n = g.low; n <= g.high; ++n) {
            if (!is_black_key(n)) continue;
            const float left = g.black_left(n);
            if (left <= p.x && p.x < left + g.black_width) return static_cast<std::uint8_t>(n);
        }
    }
    for (int n = g.low; n <= g.high; ++n) {
        if (is_black_key(n)) continue;
        const float left = g.white_left(n);
        // Half-open, so the edge between two white keys counts for the right one.
        if (left <= p.x && p.x < left + g.white_width) return static_cast<std::uint8_t>(n);
    }
    return std::nullopt;
}

std::string keyboard_c_label(int note) { return "C" + std::to_string(note / 12 - 1); }

void keyboard_note_label(Renderer& r, std::string_view text, float x, float y, Color color) {
    toolkit::text::Text t{std::string(text),
                          axis_label_size,
                          line_height,
                          fonts::mono,
                          toolkit::core::Horizontal::Center,
                          toolkit::core::Vertical::Center};
    r.fill_text(t, {x, y}, color, r.current_clip());
}

toolkit::render::AngleGradient keyboard_key_gradient(Color top, Color bottom) {
    return linear_gradient_180({{0, top}, {1, bottom}});
}

void draw_keyboard(Renderer& r, const KeyboardGeometry& g, const HeldNotes& held, Color accent,
                   std::optional<std::uint8_t> pressed, std::optional<std::uint8_t> hit) {
    const Rectangle& b = g.bounds;
    const float ww = g.white_width, bw = g.black_width, bh = g.black_height;
    // This dark ground shows through the 1 px gaps that the white keys leave between them.
    key_quad(r, b, {0, 0, 3, 3}, Palette::bg_2);
    const bool labels = ww >= 15 && b.height >= 44;
    // The pressed key lights up even while its flag in held is not set; an empty pressed equals no
    // note.
    auto is_held = [&](int n) { return held[static_cast<std::size_t>(n)] || pressed == n; };

    for (int n = g.low; n <= g.high; ++n) {
        if (is_black_key(n)) continue;
        const float t = hit == n ? 0.05f : 0.0f;
        const float x = g.white_left(n) + 0.5f;
        const float kw = std::max(ww - 1, 0.0f);
        Color label;
        if (is_held(n)) {
            key_quad(r, {x, b.y, kw, b.height - 1}, {0, 0, 3, 3},
                     keyboard_key_gradient(rgb_times(accent, 0.78f), accent));
            label = rgb_times(accent, 0.4f);
        } else {
            // The lighter quad shows as a 4-px lip below the face.
            key_quad(r, {x, b.y, kw, b.height}, {0, 0, 3, 3}, Color{0.62f, 0.65f, 0.69f, 1});
            key_quad(r, {x, b.y, kw, b.height - 4}, {0, 0, 1, 1},
                     keyboard_key_gradient(grey(0.86f, 0.875f, 0.89f, t), grey(0.74f, 0.76f, 0.79f, t)));
            label = {0.47f, 0.5f, 0.54f, 1};
        }
        if (labels && n % 12 == 0)
            keyboard_note_label(r, keyboard_c_label(n), x + kw / 2, b.y + b.height - 11.2f, label);
    }

    // Drawn between the two passes, so the shade falls on the white keys and not on the black
    // ones.
    key_quad(r, {b.x, b.y, b.width, 7}, {},
             keyboard_key_gradient(Color::black().with_alpha(0.45f), Color::transparent()));

    // A second pass, since a black key lies over both of its white neighbours and must come after
    // them.
    for (int n = g.low; n <= g.high; ++n) {
        if (!is_black_key(n)) continue;
        const bool down = is_held(n);
        const float t = hit == n ? 0.06f : 0.0f;
        const float left = g.black_left(n);
        // A dark rim, 1 px wider than the key at the left, right and bottom.
        key_quad(r, {left - 1, b.y, bw + 2, bh + 1}, {0, 0, 3, 3}, Palette::bg_2);
        key_quad(r, {left, b.y, bw, bh}, {0, 0, 2.5f, 2.5f},
                 down ? keyboard_key_gradient(rgb_times(accent, 0.35f), rgb_times(accent, 0.5f))
                      : keyboard_key_gradient({0.06f, 0.065f, 0.075f, 1}, {0.1f, 0.11f, 0.12f, 1}));
        // A held key's cap reaches almost to the end of the key: it looks pressed in.
        const float m = std::max(0.12f * bw, 1.5f);
        const float inset = down ? 2.5f : 6.0f;
        // The lower limit of 0 matters for tiny keys: bw = 2 gives m = 1.5, and the width would be
        // -1.
        key_quad(r, {left + m, b.y, std::max(bw - 2 * m, 0.0f), std::max(bh - inset, 0.0f)}, {0, 0, 2, 2},
                 down ? keyboard_key_gradient(rgb_times(accent, 0.75f), accent)
                      : keyboard_key_gradient(grey(0.12f, 0.13f, 0.15f, t), grey(0.2f, 0.215f, 0.235f, t)));
    }
}

}  // namespace velmar::widgets
