/*
 * Turns a recorded scene into a flat list of items, each a window area with a hash of what is
 * drawn there, and compares two such lists to find what to repaint. Walker replays the pushes and
 * pops to know the translation and clip in force, local_extent gives a command's reach before
 * those apply, and Hasher digests its look. damage_since matches items by key alone, so whatever
 * changes pixels has to reach the key, and whatever is touched has to lie within the bounds.
 * summarize runs the same walk over a geometry's own commands.
 */
#include "toolkit/src/render/display_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "toolkit/src/text/shaper.h"

namespace toolkit::render {
namespace {

// Not a cryptographic digest: it only has to tell apart what widgets draw from one frame to
// the next, where a collision costs a missed repaint of one item until it changes again.
class Hasher {
public:
    // The result depends on the order of the calls as well as on their values. Each step can be
    // undone (xor, an odd multiplier, a shifted xor), so two different states fed the same value
    // stay different.
    void add(std::uint64_t v) {
        h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    // Hashes the bit pattern, so nothing is rounded away. 0.0 and -0.0 compare equal yet hash
    // differently, which costs at most a needless repaint.
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    void add(std::string_view s) {
        // The length goes first because a short last word does not show how many bytes it holds:
        // "a" and a zero byte followed by "a" both pack to 0x61. Eleven bytes add the length, one
        // full word and one word of three bytes.
        add(static_cast<std::uint64_t>(s.size()));
        std::uint64_t word = 0;
        std::size_t n = 0;
        for (char c : s) {
            word = word << 8 | static_cast<unsigned char>(c);
            if (++n == 8) {
                add(word);
                word = 0;
                n = 0;
            }
        }
        if (n > 0) add(word);
    }
    void add(core::Color c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(core::Point p) {
        add(p.x);
        add(p.y);
    }
    void add(core::Vector v) {
        add(v.x);
        add(v.y);
    }
    void add(const core::Rectangle& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void add(const Stops& stops) {
        add(static_cast<std::uint64_t>(stops.size()));
        for (std::size_t i = 0; i < stops.size(); ++i) {
            add(stops[i].offset);
            add(stops[i].color);
        }
    }
    void add(const Paint& paint) {
        add(static_cast<std::uint64_t>(paint.index()));
        if (auto* c = std::get_if<core::Color>(&paint)) {
            add(*c);
        } else {
            const auto& g = std::get<PointGradient>(paint);
            add(g.start);
            add(g.end);
            add(g.stops);
        }
    }
    void add(const Path& path) {
        // The count and the index of each segment keep paths of different shape apart even where
        // their numbers agree. Close has no data, so its index is all it adds.
        add(static_cast<std::uint64_t>(path.segments().size()));
        for (const auto& s : path.segments()) {
            add(static_cast<std::uint64_t>(s.index()));
            if (auto* m = std::get_if<Path::MoveTo>(&s)) add(m->p);
            if (auto* l = std::get_if<Path::LineTo>(&s)) add(l->p);
            if (auto* a = std::get_if<Path::Arc>(&s)) {
                add(a->center);
                add(a->radius);
                add(a->start);
                add(a->end);
            }
        }
    }
    [[nodiscard]] std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// A field that affects drawing has to be added here, or a change in it would leave the key equal
// and the old pixels on screen. A command that no branch handles, such as a pop, adds just its
// index.
void hash_command(Hasher& h, const Command& command) {
    h.add(static_cast<std::uint64_t>(command.index()));
    if (auto* q = std::get_if<QuadCommand>(&command)) {
        const Quad& quad = q->quad;
        h.add(quad.bounds);
        h.add(quad.border.color);
        h.add(quad.border.width);
        for (float r : quad.border.radius.corners) h.add(r);
        h.add(quad.shadow.color);
        h.add(quad.shadow.offset);
        h.add(quad.shadow.blur_radius);
        h.add(quad.snap);
        h.add(static_cast<std::uint64_t>(q->background.index()));
        if (auto* c = std::get_if<core::Color>(&q->background)) {
            h.add(*c);
        } else {
            const auto& g = std::get<AngleGradient>(q->background);
            h.add(g.angle);
            h.add(g.stops);
        }
    } else if (auto* t = std::get_if<TextCommand>(&command)) {
        h.add(t->text.content);
        h.add(t->text.size);
        h.add(t->text.line_height);
        h.add(t->text.font.family);
        h.add(static_cast<std::uint64_t>(t->text.font.weight));
        h.add(static_cast<std::uint64_t>(t->text.align_x));
        h.add(static_cast<std::uint64_t>(t->text.align_y));
        h.add(t->position);
        h.add(t->color);
        h.add(t->clip);
    } else if (auto* f = std::get_if<FillCommand>(&command)) {
        h.add(f->path);
        h.add(f->fill.paint);
        h.add(static_cast<std::uint64_t>(f->fill.rule));
    } else if (auto* s = std::get_if<StrokeCommand>(&command)) {
        const Stroke& st = s->stroke;
        h.add(s->path);
        h.add(st.paint);
        h.add(st.width);
        h.add(static_cast<std::uint64_t>(st.cap));
        h.add(static_cast<std::uint64_t>(st.join));
        h.add(static_cast<std::uint64_t>(st.dash.segments.size()));
        for (float d : st.dash.segments) h.add(d);
        h.add(st.dash.offset);
    } else if (auto* pc = std::get_if<PushClip>(&command)) {
        h.add(pc->bounds);
    } else if (auto* pt = std::get_if<PushTranslation>(&command)) {
        h.add(pt->offset);
    } else if (auto* g = std::get_if<GeometryCommand>(&command)) {
        // The stored fingerprint stands in for the nested commands, which are not walked again.
        // The pointer is not hashed, so a geometry rebuilt with the same content keeps its key.
        h.add(g->geometry->fingerprint);
        h.add(g->geometry->cached);
        h.add(g->geometry->size.width);
        h.add(g->geometry->size.height);
        h.add(g->offset);
    }
}

// Antialiasing and the rounding of snapped quads reach at most a device pixel further.
constexpr float fringe = 1.0f;

bool finite(const core::Rectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// What a drawing command can touch in its own coordinates, antialiased edges included; none
// when a back end would refuse to draw it, and not finite when it cannot be told.
std::optional<core::Rectangle> local_extent(const Command& command) {
    if (auto* q = std::get_if<QuadCommand>(&command)) return quad_reach(q->quad);
    if (auto* t = std::get_if<TextCommand>(&command)) {
        const float size = t->text.size;
        if (!std::isfinite(size) || size <= 0 || size > 10000 || t->text.content.empty()) return std::nullopt;
        const auto line = text::shape(t->text.content, t->text.font, size);
        const core::Point origin = text::baseline_origin(t->text, *line, t->position);
        // Glyphs may reach past the advance and the font's ascent (overhangs, accents).
        const float margin = size * 0.3f + fringe;
        // Built up from the baseline: with the baseline at y 100, ascent 12 and descent 4 the box
        // spans 88 to 104, and at size 16 the margin of 5.8 widens that to 82.2 to 109.8.
        core::Rectangle ink{origin.x, origin.y - line->ascent, line->width, line->ascent + line->descent};
        ink = ink.expand(margin);
        // An ink box that is not finite goes back as it is, and Walker::walk then falls back to
        // the whole current clip. If just the text's clip is not finite, it is ignored.
        if (!finite(ink) || !finite(t->clip)) return ink;
        return ink.intersection(t->clip);
    }
    if (auto* f = std::get_if<FillCommand>(&command)) {
        if (f->path.empty()) return std::nullopt;
        return f->path.bounds().expand(fringe);
    }
    if (auto* s = std::get_if<StrokeCommand>(&command)) {
        const float w = s->stroke.width;
        if (!std::isfinite(w) || w <= 0 || s->path.empty()) return std::nullopt;
        // A miter reaches out to the miter limit (10 half widths); caps and other joins to
        // under one width.
        const float reach = s->stroke.join == LineJoin::Miter ? 5.0f * w : w;
        return s->path.bounds().expand(reach + fringe);
    }
    // No fringe is added: summarize built these bounds from local_extent, which already includes
    // it.
    if (auto* g = std::get_if<GeometryCommand>(&command)) return g->geometry->bounds.translate(g->offset);
    return std::nullopt;
}

// Follows the translations and clips of a command list as a back end does.
class Walker {
public:
    // The outer rectangle stays at the bottom of clips_, since a clip is popped only against a
    // Kind::Clip entry in stack_. That keeps clips_.back() valid throughout.
    explicit Walker(core::Rectangle outer) { clips_.push_back(outer); }

    template <class Visit>
    void walk(const std::vector<Command>& commands, Visit&& visit) {
        for (const auto& c : commands) {
            if (auto* pc = std::get_if<PushClip>(&c)) {
                // A clip that is not finite becomes an empty one, hiding what is drawn inside it.
                // It is still pushed, so that its pop finds a partner.
                const core::Rectangle r = finite(pc->bounds) ? pc->bounds.translate(translation_) : core::Rectangle{};
                clips_.push_back(clips_.back().intersection(r));
                stack_.push_back(Kind::Clip);
            } else if (std::holds_alternative<PopClip>(c) || std::holds_alternative<PopTranslation>(c)) {
                // A pop with nothing open is skipped without a visit. Otherwise stack_ decides
                // what is undone, not the kind of pop that arrived.
                if (stack_.empty()) continue;
                if (stack_.back() == Kind::Clip) {
                    clips_.pop_back();
                } else {
                    translation_ = translations_.back();
                    translations_.pop_back();
                }
                stack_.pop_back();
            } else if (auto* pt = std::get_if<PushTranslation>(&c)) {
                // Saves the running sum rather than the offset, so the pop restores the exact
                // value with no rounding left over. An offset that is not finite moves nothing but
                // still takes its place on the stack.
                translations_.push_back(translation_);
                if (std::isfinite(pt->offset.x) && std::isfinite(pt->offset.y))
                    translation_ = translation_ + pt->offset;
                stack_.push_back(Kind::Translation);
            }
            if (!draws(c)) {
                // Pushes and pops are visited after they took effect and without bounds: the
                // DisplayList constructor skips them, while summarize hashes them.
                visit(c, std::optional<core::Rectangle>{});
                continue;
            }
            // Stays empty when local_extent returns none. The command is visited all the same and
            // gets an item, which damage_since later leaves out.
            core::Rectangle bounds;
            if (auto local = local_extent(c)) {
                bounds = finite(*local) ? local->translate(translation_).intersection(clips_.back()) : clips_.back();
                // Adding a huge translation can overflow even a finite extent, so the result is
                // checked again.
                if (!finite(bounds)) bounds = clips_.back();
            }
            visit(c, std::optional<core::Rectangle>(bounds));
        }
    }
    [[nodiscard]] core::Vector translation() const { return translation_; }
    [[nodiscard]] const core::Rectangle& clip() const { return clips_.back(); }

private:
    enum class Kind { Clip, Translation };
    core::Vector translation_;
    std::vector<core::Vector> translations_;
    // Each entry is already intersected with those below it, so the last one is the whole clip in
    // force.
    std::vector<core::Rectangle> clips_;
    // The open pushes of both kinds in order, which the two separate stacks could not tell.
    std::vector<Kind> stack_;
};

// Written as a negation so that a NaN size counts as empty.
bool empty(const core::Rectangle& r) { return !(r.width > 0 && r.height > 0); }

}  // namespace

DisplayList::DisplayList(const Scene& scene, core::Size viewport) : viewport_(viewport) {
    for (const auto* list : {&scene.base, &scene.overlay}) {
        // A new walker for each list, so a push left open in the base list does not shift or clip
        // the overlay.
        Walker walker(core::Rectangle::with_size(viewport));
        walker.walk(*list, [&](const Command& c, std::optional<core::Rectangle> bounds) {
            if (!bounds) return;
            Hasher h;
            hash_command(h, c);
            // The same command draws other pixels under another translation or clip, so both
            // belong to the key. A quad scrolled by 5 gets a new key, and its old and new areas
            // are both damaged.
            h.add(walker.translation());
            h.add(walker.clip());
            items_.push_back({*bounds, h.value()});
        });
    }
}

Region DisplayList::damage_since(const DisplayList& previous) const {
    if (!(previous.viewport_ == viewport_)) return Region::of(core::Rectangle::with_size(viewport_));
    // Only what can show takes part.
    std::vector<const Item*> before, after;
    for (const auto& i : previous.items_)
        if (!empty(i.bounds)) before.push_back(&i);
    for (const auto& i : items_)
        if (!empty(i.bounds)) after.push_back(&i);
    // Skips the common start, then the common end, so that a small change leaves a short middle to
    // sort.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head]->key == after[head]->key) ++head;
    std::size_t tail = 0;
    // The limits stop the tail from reusing items of the head: from A B A to A the head takes 1,
    // nothing is left in the new list, and the tail stays 0.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail]->key == after[after.size() - 1 - tail]->key)
        ++tail;

    // In between, items keep their pixels only when matched in the same order: a pixel that no
    // unmatched item touches is covered by the same items, stacked the same way, in both lists.
    Region damage;
    const std::size_t old_end = before.size() - tail, new_end = after.size() - tail;
    std::vector<std::pair<std::uint64_t, std::size_t>> index;
    index.reserve(old_end - head);
    for (std::size_t i = head; i < old_end; ++i) index.emplace_back(before[i]->key, i);
    // Sorts by key, then by position, so duplicates of a key lie in list order and the search
    // below finds the earliest one still usable.
    std::sort(index.begin(), index.end());
    std::vector<bool> kept(old_end - head, false);
    std::size_t last = head;  // old items before this one can no longer be matched
    bool any = false;
    for (std::size_t j = head; j < new_end; ++j) {
        const std::uint64_t key = after[j]->key;
        // Looks for the key past the last match, which keeps matches in order. With A B before and
        // B A after, B matches at 1; A is then sought from 2 on, is not found, and is damaged in
        // both lists while B is kept. A match that skips far ahead costs extra repainting but
        // loses no damage.
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(key, any ? last + 1 : last));
        if (it != index.end() && it->first == key) {
            last = it->second;
            any = true;
            kept[last - head] = true;
        } else {
            damage.add(after[j]->bounds);
        }
    }
    // Old items without a match are damaged too, so that what they covered is drawn again.
    for (std::size_t i = head; i < old_end; ++i)
        if (!kept[i - head]) damage.add(before[i]->bounds);
    return damage;
}

core::Rectangle quad_reach(const Quad& quad) {
    core::Rectangle r = quad.bounds.expand(fringe);
    if (quad.shadow.color.a > 0) {
        const float blur =
            std::isfinite(quad.shadow.blur_radius) ? std::clamp(quad.shadow.blur_radius, 0.0f, 100.0f) : 0.0f;
        // The shadow spreads past its offset bounds by 1.5 times the blur plus 2: a blur of 10
        // gives 17. The blur is limited to 100, so the spread ends at 152.
        r = r.union_with(quad.bounds.translate(quad.shadow.offset).expand(blur * 1.5f + 2.0f * fringe));
    }
    return r;
}

// Leaves out the enclosing translation and clip, so unlike an Item's key it does not change when
// the command moves with its surroundings.
std::uint64_t fingerprint(const Command& command) {
    Hasher h;
    hash_command(h, command);
    return h.value();
}

CommandSummary summarize(const std::vector<Command>& commands) {
    constexpr float far = 1e7f;
    // A finite outer clip: a command whose extent cannot be told gets this square, from -1e7 to
    // 1e7 on each axis, instead of infinite bounds.
    Walker walker({-far, -far, 2 * far, 2 * far});
    Hasher h;
    std::optional<core::Rectangle> bounds;
    walker.walk(commands, [&](const Command& c, std::optional<core::Rectangle> b) {
        // Pushes and pops are hashed in sequence here, so the walker's translation and clip need
        // not be added as they are for items.
        hash_command(h, c);
        if (b && !empty(*b)) bounds = bounds ? bounds->union_with(*b) : *b;
    });
    return {bounds.value_or(core::Rectangle{}), h.value()};
}

}  // namespace toolkit::render
