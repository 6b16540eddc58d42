/*
 * Maps a choice's index to and from its display name, its id and its normalised position. The
 * number of display names fixes the index range held by value_, and the helpers find and at search
 * or index the two tables within their bounds. Text from a host is matched against names,
 * set_by_id against ids, and both refuse what matches nothing.
 */
#include "framework/src/params/enum_param.h"

#include <cmath>

#include "framework/src/params/number_text.h"

namespace framework::params {

namespace {

IntRange index_range(std::size_t count) noexcept {
    // An empty table still gives one index, so that every mapping stays defined.
    const std::size_t last = count == 0 ? 0 : count - 1;
    // Four names give 0..3. The cap keeps the cast in range for a table longer than an int32 can
    // index.
    return IntRange{0, last > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(last)};
}

// Linear scan; with duplicate texts the lowest index wins.
std::optional<std::int32_t> find(std::span<const std::string_view> table, std::string_view text) {
    for (std::size_t i = 0; i < table.size() && i <= INT32_MAX; ++i) {
        if (table[i] == text) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

std::string_view at(std::span<const std::string_view> table, std::int32_t index) noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

EnumParam::EnumParam(std::string name, std::int32_t default_index, std::span<const std::string_view> display_names,
                     std::span<const std::string_view> ids)
    : ParamCommon(std::move(name)),
      names_(display_names),
      ids_(ids),
      value_(index_range(display_names.size()), default_index) {}

// An empty table has the range 0..0 and so counts as one variant.
std::int32_t EnumParam::variant_count() const noexcept { return value_.range().max + 1; }

std::string_view EnumParam::display_name_of(std::int32_t index) const noexcept { return at(names_, index); }

std::string_view EnumParam::id_of(std::int32_t index) const noexcept { return at(ids_, index); }

std::optional<std::int32_t> EnumParam::index_of_id(std::string_view id) const noexcept { return find(ids_, id); }

std::optional<std::int32_t> EnumParam::index_of_display_name(std::string_view name) const noexcept {
    return find(names_, name);
}

bool EnumParam::set_by_id(std::string_view id) noexcept {
    const std::optional<std::int32_t> index = index_of_id(id);
    // ids_ may be longer than names_: with three names and five ids, the fourth id is found at
    // index 3 but refused, where set_index would clamp it to 2.
    if (!index || *index >= variant_count()) return false;
    set_index(*index);
    return true;
}

void EnumParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    value_.set(value_.range().from_double(plain));
}

std::string EnumParam::normalized_value_to_string(float normalized, bool include_unit) const {
    std::string text(display_name_of(value_.range().unnormalize(normalized)));
    if (include_unit) text += unit();
    return text;
}

std::optional<float> EnumParam::string_to_normalized_value(std::string_view text) const {
    const std::optional<std::int32_t> index = index_of_display_name(trim(text));
    // Text that names no variant yields no value, rather than falling back to the default.
    if (!index || *index >= variant_count()) return std::nullopt;
    return value_.range().normalize(*index);
}

}  // namespace framework::params
