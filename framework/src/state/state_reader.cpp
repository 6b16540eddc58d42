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
        if (fault_.empty() && !seen_fields_) fault_ = "the state has no \"fields\" object";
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
                if (seen == Seen::String) {
                    out_.version = text_;
                } else {
                    fail("\"version\" must be a string");
                }
            } else if (top_key_ == "params") {
                if (!object) {
                    fail("the state has no \"params\" object");
                } else {
                    section_ = Section::Params;
                    seen_params_ = true;
                }
            } else if (top_key_ == "fields") {
                if (!object) {
                    fail("the state has no \"fields\" object");
                } else {
                    section_ = Section::Fields;
                    seen_fields_ = true;
                }
            }
            break;
        case 2:
            if (section_ == Section::Params) {
                members_ = 0;
                if (!object) fail("a parameter value must be an object with one member");
            } else if (section_ == Section::Fields) {
                if (seen == Seen::String) {
                    out_.fields.insert_or_assign(member_key_, text_);
                } else {
                    fail("a persisted field must be a string");
                }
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

    // The object of one params member is complete.
    void end_param() {
        if (!fault_.empty()) return;
        ReadValue v;
        if (members_ != 1) {
            fail("a parameter value must be an object with one member");
        } else if (typed_value(v) && (!keep_ || keep_(member_key_))) {
            out_.params.insert_or_assign(member_key_, v);
        }
    }

    bool typed_value(ReadValue& v) {
        if (kind_name_ == "f32") {
            v.kind = SavedValue::Kind::F32;
            if (seen_ == Seen::Null) return true;
            if (seen_ != Seen::Number) return fail("an \"f32\" value must be a number");
            // Past the float range a double cannot become a float; such a value is never held.
            const double d = json_number_value(value_text_);
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) v.f32 = static_cast<float>(d);
            return true;
        }
        if (kind_name_ == "i32") {
            if (seen_ != Seen::Number || !value_integral_) return fail("an \"i32\" value must be an integer");
            std::int64_t n = 0;
            const char* first = value_text_.data();
            const char* last = first + value_text_.size();
            if (std::from_chars(first, last, n).ec != std::errc()) {
                // An integer past 64 bits reads as a float, as JSON readers take it.
                std::uint64_t u = 0;
                const bool unsigned_fits =
                    value_text_.front() != '-' && std::from_chars(first, last, u).ec == std::errc();
                return fail(unsigned_fits ? "an \"i32\" value is out of range" : "an \"i32\" value must be an integer");
            }
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
                return fail("an \"i32\" value is out of range");
            }
            v.kind = SavedValue::Kind::I32;
            v.i32 = static_cast<std::int32_t>(n);
            return true;
        }
        if (kind_name_ == "bool") {
            if (seen_ != Seen::Boolean) return fail("a \"bool\" value must be true or false");
            v.kind = SavedValue::Kind::Bool;
            v.boolean = value_boolean_;
            return true;
        }
        if (kind_name_ == "string") {
            if (seen_ != Seen::String) return fail("a \"string\" value must be a string");
            v.kind = SavedValue::Kind::String;
            v.string = value_text_;
            return true;
        }
        return fail("unknown parameter value kind");
    }

    StateReading& out_;
    const KeepParam& keep_;
    std::string fault_;
    int depth_ = 0;
    Section section_ = Section::None;
    bool seen_params_ = false;
    bool seen_fields_ = false;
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
