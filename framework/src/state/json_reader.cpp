/*
 * Parses JSON in one forward pass and reports each piece to a JsonEvents as it is read. The loop
 * in run alternates two steps: value_start reads a scalar or opens a container, and after_value
 * consumes the commas and closing brackets that follow, up to the next value. Both share the read
 * position p_ and the stack open_, which tells whether a comma must be followed by a key.
 * json_number_value stands apart and turns a number's literal text into a double.
 */
#include "framework/src/state/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace framework::state {
namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_continuation(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at `p` (at most `room` bytes there), or 0 when it is not a
// well-formed one: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8_length(const char* p, std::size_t room) noexcept {
    const auto b0 = static_cast<unsigned char>(p[0]);
    std::size_t n = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        // The second byte carries the extra limits: after E0 anything below A0 would be overlong,
        // and after ED anything above 9F would be a surrogate.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before p[1] is read, so that a sequence cut off by the end of the text is refused
    // without reading past it.
    if (room < n) return 0;
    const auto b1 = static_cast<unsigned char>(p[1]);
    if (b1 < low || b1 > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (!is_continuation(static_cast<unsigned char>(p[i]))) return 0;
    }
    return n;
}

// Writes `cp` in one to four bytes and returns the position after them; U+00E9 becomes C3 A9.
// Nothing is checked here: the caller rules out surrogates and provides the room.
char* put_utf8(char* w, std::uint32_t cp) noexcept {
    if (cp < 0x80) {
        *w++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *w++ = static_cast<char>(0xC0 | (cp >> 6));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (cp >> 12));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (cp >> 18));
        *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return w;
}

// The state of one parse. What lies from p_ to end_ is still unread, and p_ only moves forward, so
// a Reader serves for a single run.
class Reader {
public:
    Reader(std::span<char> text, JsonEvents& events) noexcept
        : p_(text.data()), end_(text.data() + text.size()), events_(events) {}

    // For [1,{"a":2}] value_start returns opened, whole for the 1, opened for the object with its
    // key read, and whole for the 2; after_value then closes both containers and returns done.
    bool run() {
        if (end_ - p_ >= 3 && p_[0] == '\xEF' && p_[1] == '\xBB' && p_[2] == '\xBF') p_ += 3;
        for (;;) {
            const Start start = value_start();
            if (start == Start::fault) return false;
            if (start == Start::opened) continue;
            // A whole value: close what it completes, up to the next value to read.
            const Next next = after_value();
            if (next == Next::fault) return false;
            if (next == Next::done) return true;
        }
    }

private:
    enum class Start { fault, opened, whole };
    enum class Next { fault, value, done };

    void skip_space() noexcept {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    // Consumes `c` after optional white space. On a mismatch only the space is consumed, so the
    // caller can go on at the character that did not match.
    bool at(char c) noexcept {
        skip_space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // One value's start: a scalar read whole, an empty container, or a container opened (an
    // object with its first key read).
    Start value_start() {
        skip_space();
        if (p_ == end_) return Start::fault;
        switch (*p_) {
        case '{':
            ++p_;
            events_.begin_object();
            if (at('}')) {
                events_.end_object();
                return Start::whole;
            }
            // An empty container is closed on the spot above and never enters open_. Only there
            // may a closing bracket stand where a first element could, so [1,] and {"a":1,} are
            // faults.
            open_.push_back(true);
            return member_key() ? Start::opened : Start::fault;
        case '[':
            ++p_;
            events_.begin_array();
            if (at(']')) {
                events_.end_array();
                return Start::whole;
            }
            open_.push_back(false);
            return Start::opened;
        case '"': {
            std::string_view s;
            if (!string(s)) return Start::fault;
            events_.string(s);
            return Start::whole;
        }
        case 't': return word("true") ? (events_.boolean(true), Start::whole) : Start::fault;
        case 'f': return word("false") ? (events_.boolean(false), Start::whole) : Start::fault;
        case 'n': return word("null") ? (events_.null(), Start::whole) : Start::fault;
        // Every other character lands here; number refuses it unless it is a minus sign or a
        // digit.
        default: return number() ? Start::whole : Start::fault;
        }
    }

    Next after_value() {
        for (;;) {
            skip_space();
            // With no container open the top-level value is complete, so anything but white space
            // after it is a fault.
            if (open_.empty()) return p_ == end_ ? Next::done : Next::fault;
            if (p_ == end_) return Next::fault;
            const bool in_object = open_.back();
            const char c = *p_++;
            // In an object the next key is read here, so that in both kinds of container the next
            // step is to read a value.
            if (c == ',') return !in_object || member_key() ? Next::value : Next::fault;
            if (c != (in_object ? '}' : ']')) return Next::fault;
            open_.pop_back();
            if (in_object) {
                events_.end_object();
            } else {
                events_.end_array();
            }
        }
    }

    // Reads a key and its colon. The key event goes out before the colon is checked, so a missing
    // colon is a fault after the key was reported.
    bool member_key() {
        skip_space();
        if (p_ == end_ || *p_ != '"') return false;
        std::string_view k;
        if (!string(k)) return false;
        events_.key(k);
        return at(':');
    }

    bool word(std::string_view w) noexcept {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    bool digits() noexcept {
        if (p_ == end_ || !is_digit(*p_)) return false;
        while (p_ != end_ && is_digit(*p_)) ++p_;
        return true;
    }

    bool number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        // A leading zero stands alone: in 01 the number ends after the 0, and after_value then
        // faults on the 1.
        if (p_ != end_ && *p_ == '0') {
            ++p_;
        } else if (!digits()) {
            return false;
        }
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            integral = false;
            if (!digits()) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            integral = false;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
        }
        events_.number({start, static_cast<std::size_t>(p_ - start)}, integral);
        return true;
    }

    bool hex4(std::uint32_t& out) noexcept {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            std::uint32_t d = 0;
            if (c >= '0' && c <= '9') {
                d = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
            out = out << 4 | d;
        }
        return true;
    }

    // After the backslash; writes what it stands for at `w`, which lies behind what it read.
    bool escape(char*& w) noexcept {
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
        case '"':
        case '\\':
        case '/': *w++ = c; return true;
        case 'b': *w++ = '\b'; return true;
        case 'f': *w++ = '\f'; return true;
        case 'n': *w++ = '\n'; return true;
        case 'r': *w++ = '\r'; return true;
        case 't': *w++ = '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, which is read below.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // The six bytes of one escape become at most three, and the twelve of a pair become four,
        // so the write position never overtakes p_ and no unread text is overwritten.
        w = put_utf8(w, cp);
        return true;
    }

    // At the opening quote; the decoded string stays where its text began.
    bool string(std::string_view& out) {
        ++p_;
        char* const start = p_;
        char* w = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                out = {start, static_cast<std::size_t>(w - start)};
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++p_;
                if (!escape(w)) return false;
                continue;
            }
            std::size_t n = 1;
            if (c >= 0x80) {
                n = utf8_length(p_, static_cast<std::size_t>(end_ - p_));
                if (n == 0) return false;
            }
            // Until the first escape, every byte is already where it belongs.
            if (w == p_) {
                w += n;
                p_ += n;
            } else {
                // After an escape `w` trails p_; copying front to back is right even where the two
                // ranges overlap.
                for (std::size_t i = 0; i < n; ++i) *w++ = *p_++;
            }
        }
    }

    char* p_;
    char* const end_;
    JsonEvents& events_;
    std::vector<bool> open_;  // per open container: an object (true) or an array
};

}  // namespace

bool read_json(std::span<char> text, JsonEvents& events) { return Reader(text, events).run(); }

double json_number_value(std::string_view literal) noexcept {
    double value = 0.0;
    // When the literal is out of range, from_chars leaves `value` untouched, so the code below
    // works out from the text which end was passed.
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (error == std::errc()) return value;
    // Out of range: too large when its leading digit stands at a decimal place of 10^0 or more.
    const bool negative = !literal.empty() && literal.front() == '-';
    // The power of ten of the first nonzero digit: 123e400 gives 2 + 400 = 402 and so infinity,
    // 0.001e-400 gives -3 - 400 = -403 and so zero.
    std::int64_t place = 0;
    bool found = false;
    std::int64_t integer_digits = 0;
    std::size_t i = negative ? 1 : 0;
    for (; i < literal.size() && is_digit(literal[i]); ++i, ++integer_digits) {
        if (!found && literal[i] != '0') {
            found = true;
            place = -integer_digits;  // completed below, once the integer part's length is known
        }
    }
    if (found) {
        place += integer_digits - 1;
    } else if (i < literal.size() && literal[i] == '.') {
        // The ++i in the condition steps over the point first, so k = 1 belongs to the tenths
        // digit.
        for (std::int64_t k = 1; ++i < literal.size() && is_digit(literal[i]); ++k) {
            if (literal[i] != '0') {
                place = -k;
                break;
            }
        }
    }
    const std::size_t e = literal.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool minus = j < literal.size() && literal[j] == '-';
        if (j < literal.size() && (literal[j] == '-' || literal[j] == '+')) ++j;
        std::int64_t exponent = 0;
        for (; j < literal.size() && is_digit(literal[j]); ++j) {
            // Far past either end of the range already; stop before it could overflow.
            if (exponent < 100'000'000) exponent = exponent * 10 + (literal[j] - '0');
        }
        place += minus ? -exponent : exponent;
    }
    // Literals get here only when far above 1e300 or far below 1e-300, so the sign of `place` is
    // enough to tell the two apart.
    const double magnitude = place >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace framework::state
