// A JSON text read where it lies, as events in text order: no tree and no token buffer. Each
// string is decoded over its own bytes (the decoded form is never longer than its escapes) and
// handed out as a view into the text, valid while the text is; numbers go out as their literal
// text. Nesting is followed with one bit per level, never by recursion, so no depth overflows.
#pragma once

#include <span>
#include <string_view>

namespace framework::state {

class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual void begin_object() = 0;
    virtual void key(std::string_view key) = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    virtual void string(std::string_view value) = 0;
    // `integral`: the literal has neither a fraction nor an exponent.
    virtual void number(std::string_view literal, bool integral) = 0;
    virtual void boolean(bool value) = 0;
    virtual void null() = 0;
};

// Exactly one value, with white space around it (and a UTF-8 byte order mark before it); strings
// must be valid UTF-8 without raw control characters, and every \u escape a whole character.
// False at the first fault, after the events up to it; the text is then partly decoded.
[[nodiscard]] bool read_json(std::span<char> text, JsonEvents& events);

// A number literal as the nearest double: past the double range it is an infinity of its sign,
// below it a zero of its sign. The literal must be a valid JSON number.
[[nodiscard]] double json_number_value(std::string_view literal) noexcept;

}  // namespace framework::state
