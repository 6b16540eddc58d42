/*
 * Works out caret moves and edits as byte offsets into a value that the caller owns and passes in
 * each time. Edits clamp the offsets first, build a new string and leave the caret in it, so the
 * offsets then belong to the returned string and not to the argument. The moves do not clamp, so
 * callers run `clamp` before them.
 */
#include "toolkit/src/widgets/text_editing.h"

#include <algorithm>

#include "toolkit/src/text/utf8.h"

namespace toolkit::widgets {
namespace {

// Steps back over UTF-8 continuation bytes (binary 10xxxxxx). In "é", bytes C3 A9, index 1 becomes
// 0; an index past the end becomes the size.
std::size_t to_boundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// 0 space, 1 word character, 2 anything else (punctuation, symbols).
int char_class(unsigned char c) {
    if (c == ' ' || c == '\t') return 0;
    // Bytes from 0x80 up count as word characters, which keeps a multi-byte character in one
    // piece. Setting bit 0x20 folds case: 'A' (0x41) becomes 'a' (0x61).
    if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) return 1;
    return 2;
}

}  // namespace

void TextEditing::clamp(const std::string& value) {
    caret = to_boundary(value, caret);
    if (anchor) anchor = to_boundary(value, *anchor);
}

void TextEditing::move_to(std::size_t i, bool extend) {
    if (extend) {
        // The old caret becomes the fixed end, so it is stored before the caret moves.
        if (!anchor) anchor = caret;
    } else {
        anchor.reset();
    }
    caret = i;
}

void TextEditing::left(const std::string& value, bool extend) {
    if (has_selection() && !extend) {
        // With a selection, a plain arrow only collapses it to that side and does not step
        // further.
        move_to(selection_start(), false);
        return;
    }
    move_to(text::previous_boundary(value, caret), extend);
}

void TextEditing::right(const std::string& value, bool extend) {
    if (has_selection() && !extend) {
        move_to(selection_end(), false);
        return;
    }
    move_to(text::next_boundary(value, caret), extend);
}

void TextEditing::select_all(const std::string& value) {
    anchor = 0;
    caret = value.size();
}

void TextEditing::select_word(const std::string& value, std::size_t at) {
    at = to_boundary(value, at);
    if (value.empty()) {
        move_to(0, false);
        return;
    }
    // At the end of the value there is no byte to look at, so the last character is used: in "foo
    // bar", 7 probes the "r" and selects 4 to 7.
    std::size_t probe = at < value.size() ? at : text::previous_boundary(value, at);
    int cls = char_class(static_cast<unsigned char>(value[probe]));
    std::size_t begin = probe, end = probe;
    while (begin > 0 && char_class(static_cast<unsigned char>(value[begin - 1])) == cls) --begin;
    while (end < value.size() && char_class(static_cast<unsigned char>(value[end])) == cls) ++end;
    anchor = to_boundary(value, begin);
    caret = to_boundary(value, end);
}

std::string TextEditing::insert(const std::string& value, const std::string& text) {
    clamp(value);
    std::size_t a = selection_start(), b = selection_end();
    // Replaces the selection, or inserts at the caret if there is none: "hello" with 1 to 3
    // selected and "X" gives "hXlo", caret 2.
    std::string out = value.substr(0, a) + text + value.substr(b);
    move_to(a + text.size(), false);
    return out;
}

std::string TextEditing::backspace(const std::string& value) {
    clamp(value);
    if (has_selection()) return insert(value, "");
    if (caret == 0) return value;
    std::size_t a = text::previous_boundary(value, caret);
    std::string out = value.substr(0, a) + value.substr(caret);
    move_to(a, false);
    return out;
}

std::string TextEditing::erase_forward(const std::string& value) {
    clamp(value);
    if (has_selection()) return insert(value, "");
    if (caret >= value.size()) return value;
    std::size_t b = text::next_boundary(value, caret);
    std::string out = value.substr(0, caret) + value.substr(b);
    move_to(caret, false);
    return out;
}

std::string TextEditing::selected(const std::string& value) const {
    // Being const, this cannot clamp the offsets, so it limits them here; `substr` throws if its
    // start is past the end.
    std::size_t a = std::min(selection_start(), value.size()), b = std::min(selection_end(), value.size());
    return value.substr(a, b - a);
}

}  // namespace toolkit::widgets
