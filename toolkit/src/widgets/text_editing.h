// The editing rules of a one-line text field on a UTF-8 value: a caret and an optional
// selection anchor, moved and edited by characters and words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace toolkit::widgets {

struct TextEditing {
    std::size_t caret = 0;
    std::optional<std::size_t> anchor;  // the selection's other end

    // Keeps both ends on character boundaries inside `value`.
    void clamp(const std::string& value);
    [[nodiscard]] bool has_selection() const { return anchor && *anchor != caret; }
    [[nodiscard]] std::size_t selection_start() const { return anchor ? std::min(*anchor, caret) : caret; }
    [[nodiscard]] std::size_t selection_end() const { return anchor ? std::max(*anchor, caret) : caret; }

    void move_to(std::size_t i, bool extend);
    void left(const std::string& value, bool extend);
    void right(const std::string& value, bool extend);
    void select_all(const std::string& value);
    void select_word(const std::string& value, std::size_t at);

    // Each edit returns the new value and moves the caret.
    [[nodiscard]] std::string insert(const std::string& value, const std::string& text);
    [[nodiscard]] std::string backspace(const std::string& value);
    [[nodiscard]] std::string erase_forward(const std::string& value);
    [[nodiscard]] std::string selected(const std::string& value) const;
};

}  // namespace toolkit::widgets
