// The spelling tables every parameter enumeration carries, and lookups over them.
// Each enumeration specialises EnumTraits with constant arrays in variant order; the
// lookups below work on any of them and never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dorvik::params {

// Specialised per enumeration with:
//   static constexpr std::array<std::string_view, N> ids;       stable saved-state ids
//   static constexpr std::array<std::string_view, N> displays;  what the host shows
//   static constexpr std::array<std::string_view, N or 0> texts; clipboard-text names
template <class E>
struct EnumTraits;

template <class E>
inline constexpr std::size_t enum_count = EnumTraits<E>::ids.size();

template <class E>
inline constexpr bool enum_has_text_names = EnumTraits<E>::texts.size() == enum_count<E>;

template <class E>
[[nodiscard]] constexpr std::span<const std::string_view> enum_ids() {
    return EnumTraits<E>::ids;
}

template <class E>
[[nodiscard]] constexpr std::span<const std::string_view> enum_display_names() {
    return EnumTraits<E>::displays;
}

template <class E>
[[nodiscard]] constexpr std::optional<E> enum_from_index(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(enum_count<E>)) return std::nullopt;
    return static_cast<E>(index);
}

template <class E>
[[nodiscard]] constexpr std::size_t enum_index(E value) {
    return static_cast<std::size_t>(value);
}

// An out-of-range value (a byte from outside) gives an empty text rather than a read past
// the table.
template <class E>
[[nodiscard]] constexpr std::string_view enum_id(E value) {
    const auto i = enum_index(value);
    return i < enum_count<E> ? EnumTraits<E>::ids[i] : std::string_view{};
}

template <class E>
[[nodiscard]] constexpr std::string_view enum_display_name(E value) {
    const auto i = enum_index(value);
    return i < enum_count<E> ? EnumTraits<E>::displays[i] : std::string_view{};
}

template <class E>
[[nodiscard]] constexpr std::string_view enum_text_name(E value) {
    static_assert(enum_has_text_names<E>, "this enumeration has no text-format names");
    const auto i = enum_index(value);
    return i < enum_count<E> ? EnumTraits<E>::texts[i] : std::string_view{};
}

namespace detail {
template <class E, std::size_t N>
constexpr std::optional<E> find_in(const std::array<std::string_view, N>& table, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}
}  // namespace detail

// All three lookups compare bytes exactly, letter case included.
template <class E>
[[nodiscard]] constexpr std::optional<E> enum_from_id(std::string_view id) {
    return detail::find_in<E>(EnumTraits<E>::ids, id);
}

template <class E>
[[nodiscard]] constexpr std::optional<E> enum_from_display_name(std::string_view name) {
    return detail::find_in<E>(EnumTraits<E>::displays, name);
}

template <class E>
[[nodiscard]] constexpr std::optional<E> enum_from_text_name(std::string_view name) {
    static_assert(enum_has_text_names<E>, "this enumeration has no text-format names");
    return detail::find_in<E>(EnumTraits<E>::texts, name);
}

// The clipboard text's name of a value (its variant name).
template <class E>
[[nodiscard]] constexpr std::string_view fmt_debug(E value) {
    return enum_text_name(value);
}

}  // namespace dorvik::params
