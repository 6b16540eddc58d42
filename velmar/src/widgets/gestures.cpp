/*
 * Turns positions and resets from widgets into parameter messages, leaving out a set that would
 * change nothing. The set functions publish no begin or end, so a drag's caller must hold the
 * gesture open, while the resets publish the whole gesture themselves.
 */
#include "velmar/src/widgets/gestures.h"

#include <algorithm>
#include <cmath>

namespace velmar::widgets {
namespace {

int sync_choice_of(const EnumParam& param, float x) { return sync_choice(static_cast<int>(param.preview_plain(x))); }

float normalized_of(const EnumParam& param, int index) { return param.preview_normalized(index); }

// Float and integer parameters alike (floats carry no step size, so nothing snaps).
template <class P>
void push_set_value(Messages& out, P& param, float x) {
    // Compared as plain values, so a position that rounds to the integer already held sends
    // nothing. The message carries the position of the rounded value, not the raw `x`.
    const auto plain = param.preview_value(x);
    if (plain == param.unmodulated_value()) return;
    out.publish(ParamMessage::set_normalized(param, param.range().normalize(plain)));
}

template <class P>
void push_reset_value(Messages& out, P& param) {
    // Begin and end go out even when the value is already the default, so the pair is complete
    // either way.
    out.publish(ParamMessage::begin_set(param));
    const auto target = param.preview_value(param.default_normalized_value());
    if (target != param.unmodulated_value())
        out.publish(ParamMessage::set_normalized(param, param.range().normalize(target)));
    out.publish(ParamMessage::end_set(param));
}

}  // namespace

void push_set_float(Messages& out, FloatParam& param, float x) { push_set_value(out, param, x); }
void push_set_int(Messages& out, IntParam& param, float x) { push_set_value(out, param, x); }

void push_set_sync(Messages& out, EnumParam& param, float x) {
    const int choice = sync_choice_of(param, x);
    // Both sides pass through `sync_choice`, so indices that share a choice count as unchanged.
    if (choice == sync_choice(param.unmodulated_index())) return;
    out.publish(ParamMessage::set_normalized(param, normalized_of(param, choice)));
}

void push_reset_float(Messages& out, FloatParam& param) { push_reset_value(out, param); }
void push_reset_int(Messages& out, IntParam& param) { push_reset_value(out, param); }

void push_reset_sync(Messages& out, EnumParam& param) {
    out.publish(ParamMessage::begin_set(param));
    const int target = sync_choice_of(param, normalized_of(param, sync_choice(param.default_index())));
    if (target != sync_choice(param.unmodulated_index()))
        out.publish(ParamMessage::set_normalized(param, normalized_of(param, target)));
    out.publish(ParamMessage::end_set(param));
}

void push_sync_index(Messages& out, EnumParam& param, float index) {
    // NaN would pass through the clamp, and casting it to int is undefined, so it becomes 0. Other
    // input is clamped and truncated: 0 gives 1, 3.7 gives 3 and 20 gives 12.
    const int choice = std::isnan(index) ? 0 : static_cast<int>(std::clamp(index, 1.0f, 12.0f));
    if (choice == sync_choice(param.index())) return;
    out.publish(ParamMessage::set(param, normalized_of(param, choice)));
}

}  // namespace velmar::widgets
