#include "framework/src/state/state_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "framework/src/state/json_reader.h"

namespace framework::state {
namespace {

// The values of one params member's object, as far as they are read.
enum class Seen : std::uint8_t { Nothing, String, Number, Boolean, Null, Container };

// The state's members as the events pass: where in the object they are, and the first fault of
// meaning. Faults of syntax still win, since the whole text is read whatever the first fault.
// A text is a state when it is an object with a "params" object; inside, whatever this version
// does not understand (a later kind of value, a value that does not fit its kind, a member of
// another shape) is skipped, and the rest is read.
class StateEvents final : public JsonEvents {
public:
    StateEvents(StateReading& out, const KeepParam& keep) : out_(out), keep_(keep) {}

    void begin_object() override {
        value(Seen::Container, true);
        ++depth_;
    }
    void begin_array() override {
        value(Seen::Container, false);
        ++depth_;
    }
    void end_object() override {
        --depth_;
        if (depth_ == 2 && section_ == Section::Params) end_param();
        if (depth_ == 1) section_ = Section::None;
    }
    void end_array() override { --depth_; }
    void key(std::string_view k) override {
        if (depth_ == 1) {
            top_key_ = k;
        } else if (depth_ == 2) {
            member_key_ = k;
        } else if (depth_ == 3 && section_ == Section::Params) {
            kind_name_ = k;
        }
    }
    void string(std::string_view s) override {
        text_ = s;
        value(Seen::String, false);
    }
    void number(std::string_view literal, bool integral) override {
        text_ = literal;
        integral_ = integral;
        value(Seen::Number, false);
    }
    void boolean(bool b) override {
        boolean_ = b;
        value(Seen::Boolean, false);
    }
    void null() override { value(Seen::Null, false); }

    [[nodiscard]] bool finish(std::string* error) {
        if (fault_.empty() && !seen_params_) fault_ = "the state has no \"params\" object";
        if (fault_.empty()) return true;
        if (error) *error = fault_;
        return false;
    }

private:
    enum class Section : std::uint8_t { None, Params, Fields };

    bool fail(const char* why) {
        if (fault_.empty()) fault_ = why;
        return false;
    }

    // A value starts at the current depth: what it means there.
    void value(Seen seen, bool object) {
        if (!fault_.empty()) return;
        switch (depth_) {
        case 0:
            if (!object) fail("the state is not a JSON object");
            break;
        case 1:
            section_ = Section::None;
            if (top_key_ == "version") {
                if (seen == Seen::String) out_.version = text_;
            } else if (top_key_ == "params") {
                if (!object) {
                    fail("the state has no \"params\" object");
                } else {
                    section_ = Section::Params;
                    seen_params_ = true;
                }
            } else if (top_key_ == "fields" && object) {
                section_ = Section::Fields;
            }
            break;
        case 2:
            if (section_ == Section::Params) {
                members_ = 0;
            } else if (section_ == Section::Fields && seen == Seen::String) {
                out_.fields.insert_or_assign(member_key_, text_);
            }
            break;
        case 3:
            if (section_ == Section::Params) {
                ++members_;
                seen_ = seen;
                value_text_ = text_;
                value_integral_ = integral_;
                value_boolean_ = boolean_;
            }
            break;
        default: break;
        }
    }

    // The object of one params member is complete; one of another shape is skipped.
    void end_param() {
        if (!fault_.empty()) return;
        ReadValue v;
        if (members_ == 1 && typed_value(v) && (!keep_ || keep_(member_key_))) {
            out_.params.insert_or_assign(member_key_, v);
        }
    }

    // False: a value this version does not understand.
    bool typed_value(ReadValue& v) const {
        if (kind_name_ == "f32") {
            v.kind = SavedValue::Kind::F32;
            if (seen_ == Seen::Null) return true;
            if (seen_ != Seen::Number) return false;
            // Past the float range a double cannot become a float; such a value is never held.
            const double d = json_number_value(value_text_);
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) v.f32 = static_cast<float>(d);
            return true;
        }
        if (kind_name_ == "i32") {
            if (seen_ != Seen::Number || !value_integral_) return false;
            std::int64_t n = 0;
            const char* first = value_text_.data();
            const char* last = first + value_text_.size();
            if (std::from_chars(first, last, n).ec != std::errc()) return false;
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            v.kind = SavedValue::Kind::I32;
            v.i32 = static_cast<std::int32_t>(n);
            return true;
        }
        if (kind_name_ == "bool") {
            if (seen_ != Seen::Boolean) return false;
            v.kind = SavedValue::Kind::Bool;
            v.boolean = value_boolean_;
            return true;
        }
        if (kind_name_ == "string") {
            if (seen_ != Seen::String) return false;
            v.kind = SavedValue::Kind::String;
            v.string = value_text_;
            return true;
        }
        return false;
    }

    StateReading& out_;
    const KeepParam& keep_;
    std::string fault_;
    int depth_ = 0;
    Section section_ = Section::None;
    bool seen_params_ = false;
    std::string_view top_key_;
    std::string_view member_key_;
    std::string_view kind_name_;
    // The scalar just read.
    std::string_view text_;
    bool integral_ = false;
    bool boolean_ = false;
    // The value of the params member being read, and how many values its object held.
    int members_ = 0;
    Seen seen_ = Seen::Nothing;
    std::string_view value_text_;
    bool value_integral_ = false;
    bool value_boolean_ = false;
};

}  // namespace

std::optional<StateReading> read_state_json(std::span<char> text, const KeepParam& keep, std::string* error) {
    StateReading out;
    StateEvents events(out, keep);
    if (!read_json(text, events)) {
        if (error) *error = "the state is not valid JSON";
        return std::nullopt;
    }
    if (!events.finish(error)) return std::nullopt;
    return out;
}

}  // namespace framework::state
