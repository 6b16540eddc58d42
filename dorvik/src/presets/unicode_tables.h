// The Unicode tables behind the preset search, the preset text reader and the editor's captions:
// the full lower- and upper-case mappings and the White_Space property. The definitions are generated at build time
// from the Unicode character database (dorvik/tools/unicode_tables_gen.cpp).
#pragma once

#include <span>

namespace dorvik::presets::unicode {

// One code point and its lower or upper case (one to three code points; unused ones are 0).
struct CaseMapping {
    char32_t from;
    char32_t to[3];
};

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Sorted by `from`; only code points whose lower (upper) case differs from themselves.
[[nodiscard]] std::span<const CaseMapping> lower_mappings();
[[nodiscard]] std::span<const CaseMapping> upper_mappings();
// Sorted, disjoint ranges of a property.
[[nodiscard]] std::span<const CodeRange> white_space_ranges();
[[nodiscard]] std::span<const CodeRange> cased_ranges();
[[nodiscard]] std::span<const CodeRange> case_ignorable_ranges();

}  // namespace dorvik::presets::unicode
