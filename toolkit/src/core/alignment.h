// Alignment on one axis: start, centre or end of the space given.
#pragma once

namespace toolkit::core {

enum class Alignment { Start, Center, End };

// For texts: where the anchor sits on the text's box.
enum class Horizontal { Left, Center, Right };
enum class Vertical { Top, Center, Bottom };

// The offset of something of extent `inner` placed in `outer`.
[[nodiscard]] constexpr float align_offset(Alignment a, float outer, float inner) {
    switch (a) {
    case Alignment::Start: return 0.0f;
    case Alignment::Center: return (outer - inner) * 0.5f;
    case Alignment::End: return outer - inner;
    }
    return 0.0f;
}

}  // namespace toolkit::core
