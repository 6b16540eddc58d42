// What a view draws, for tests that look at the drawing rather than the pixels: the texts, the
// plain quads and the stroked paths (with their colour, width and points) of one frame.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "toolkit/src/render/command.h"
#include "toolkit/src/render/renderer.h"
#include "velmar/tests/support/script.h"

namespace velmar::testing {

struct DrawnStroke {
    toolkit::core::Color color;
    float width = 0;
    std::vector<Point> points;  // of the path's moves and lines, in the window
};

struct DrawnText {
    std::string text;
    Point at;  // where the renderer was asked to put it, in the window
    toolkit::core::Color color;
    float size = 0;
};

struct DrawnQuad {
    toolkit::core::Rectangle bounds;
    toolkit::core::Color color;  // transparent for a gradient
};

struct Scene {
    std::vector<std::string> texts;
    std::vector<DrawnText> placed_texts;  // the same, with where and how each is drawn
    std::vector<DrawnQuad> quads;
    std::vector<DrawnStroke> strokes;

    [[nodiscard]] bool has_text(const std::string& t) const {
        for (const auto& s : texts)
            if (s == t) return true;
        return false;
    }
    [[nodiscard]] std::vector<DrawnStroke> strokes_of_width(float w) const {
        std::vector<DrawnStroke> out;
        for (const auto& s : strokes)
            if (s.width == w) out.push_back(s);
        return out;
    }
    [[nodiscard]] std::vector<DrawnQuad> quads_of(toolkit::core::Color c) const {
        std::vector<DrawnQuad> out;
        for (const auto& q : quads)
            if (q.color == c) out.push_back(q);
        return out;
    }
};

inline void collect(const std::vector<toolkit::render::Command>& commands, toolkit::core::Vector offset, Scene& out) {
    namespace render = toolkit::render;
    std::vector<toolkit::core::Vector> outer;
    for (const auto& c : commands) {
        if (auto* t = std::get_if<render::TextCommand>(&c)) {
            out.texts.push_back(t->text.content);
            out.placed_texts.push_back({t->text.content, t->position + offset, t->color, t->text.size});
        }
        if (auto* q = std::get_if<render::QuadCommand>(&c)) {
            const auto* color = std::get_if<toolkit::core::Color>(&q->background);
            out.quads.push_back(
                {q->quad.bounds.translate(offset), color ? *color : toolkit::core::Color::transparent()});
        }
        if (auto* s = std::get_if<render::StrokeCommand>(&c)) {
            DrawnStroke d;
            if (auto* color = std::get_if<toolkit::core::Color>(&s->stroke.paint)) d.color = *color;
            d.width = s->stroke.width;
            for (const auto& seg : s->path.segments()) {
                if (auto* m = std::get_if<render::Path::MoveTo>(&seg)) d.points.push_back(m->p + offset);
                if (auto* l = std::get_if<render::Path::LineTo>(&seg)) d.points.push_back(l->p + offset);
            }
            out.strokes.push_back(std::move(d));
        }
        if (auto* g = std::get_if<render::GeometryCommand>(&c)) collect(g->geometry->commands, offset + g->offset, out);
        if (auto* t = std::get_if<render::PushTranslation>(&c)) {
            outer.push_back(offset);
            offset = offset + t->offset;
        }
        if (std::holds_alternative<render::PopTranslation>(c) && !outer.empty()) {
            offset = outer.back();
            outer.pop_back();
        }
    }
}

// The frame a runtime's view draws now.
template <class Message>
Scene draw_scene_of(toolkit::app::Runtime<Message>& runtime) {
    toolkit::render::Renderer r;
    runtime.draw(r);
    Scene scene;
    collect(r.scene().base, {}, scene);
    return scene;
}

inline Scene draw_scene(Script& script) { return draw_scene_of(script.runtime()); }

}  // namespace velmar::testing
