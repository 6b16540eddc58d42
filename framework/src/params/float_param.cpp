/*
 * Keeps a continuous value and its modulation offset in two atomic words that writers replace by
 * compare-exchange and the audio thread follows. Each published write advances a sequence number;
 * readers decode the words through decode_base and effective. On the audio thread follow_published
 * compares them with seen_base_ and seen_offset_ and calls retarget when either differs, which
 * steers the smoother. The smoother and text functions are not atomic, so they must be set up
 * before the object is shared.
 */
#include "framework/src/params/float_param.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "framework/src/params/number_text.h"

namespace framework::params {

namespace {

// Widens through uint32, so the upper 32 bits are zero and free for flags and sequence; float_of
// drops them again.
std::uint64_t bits_of(float value) noexcept { return std::bit_cast<std::uint32_t>(value); }

float float_of(std::uint64_t word) noexcept { return std::bit_cast<float>(static_cast<std::uint32_t>(word)); }

// Beyond float's range the conversion would be undefined; saturate first. Not for NaN.
float saturated(double plain) noexcept {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(plain > kMax ? kMax : (plain < -kMax ? -kMax : plain));
}

}  // namespace

// seen_base_ starts equal to base_, so the first follow_published finds nothing new unless a write
// came before it.
FloatParam::FloatParam(std::string name, float default_value, FloatRange range)
    : ParamCommon(std::move(name)),
      range_(range),
      default_plain_(range.clamp(default_value)),
      base_(bits_of(default_plain_)),
      seen_base_(bits_of(default_plain_)),
      smoother_(SmoothingStyle::none(), default_plain_) {}

// Atomics cannot be moved, so their words are copied. The seen words go with them: a value
// published but not yet followed stays pending in the new object.
FloatParam::FloatParam(FloatParam&& other) noexcept
    : ParamCommon(std::move(other)),
      range_(other.range_),
      default_plain_(other.default_plain_),
      value_to_string_(std::move(other.value_to_string_)),
      string_to_value_(std::move(other.string_to_value_)),
      base_(other.base_.load(std::memory_order_relaxed)),
      offset_(other.offset_.load(std::memory_order_relaxed)),
      seen_base_(other.seen_base_),
      seen_offset_(other.seen_offset_),
      smoother_(std::move(other.smoother_)) {}

FloatParam& FloatParam::operator=(FloatParam&& other) noexcept {
    ParamCommon::operator=(std::move(other));
    range_ = other.range_;
    default_plain_ = other.default_plain_;
    value_to_string_ = std::move(other.value_to_string_);
    string_to_value_ = std::move(other.string_to_value_);
    base_.store(other.base_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    offset_.store(other.offset_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    seen_base_ = other.seen_base_;
    seen_offset_ = other.seen_offset_;
    smoother_ = std::move(other.smoother_);
    return *this;
}

FloatParam& FloatParam::with_smoother(SmoothingStyle style) & {
    // Starts at the current modulated value and marks both words as seen, so this call begins no
    // ramp. The sample rate is carried over because the old smoother is replaced whole.
    Smoother fresh(style, value());
    fresh.set_sample_rate(smoother_.sample_rate());
    smoother_ = std::move(fresh);
    seen_base_ = base_.load(std::memory_order_relaxed);
    seen_offset_ = offset_.load(std::memory_order_relaxed);
    return *this;
}
FloatParam&& FloatParam::with_smoother(SmoothingStyle style) && { return std::move(with_smoother(style)); }
FloatParam& FloatParam::with_value_to_string(FloatValueToString f) & {
    value_to_string_ = std::move(f);
    return *this;
}
FloatParam&& FloatParam::with_value_to_string(FloatValueToString f) && {
    return std::move(with_value_to_string(std::move(f)));
}
FloatParam& FloatParam::with_string_to_value(FloatStringToValue f) & {
    string_to_value_ = std::move(f);
    return *this;
}
FloatParam&& FloatParam::with_string_to_value(FloatStringToValue f) && {
    return std::move(with_string_to_value(std::move(f)));
}

// The form that was given comes back bit for bit; just the other one is computed.
FloatParam::Values FloatParam::decode_base(std::uint64_t word) const noexcept {
    const float v = float_of(word);
    if ((word & kNormalizedForm) != 0) return {range_.unnormalize_exact(v), v};
    return {v, static_cast<float>(range_.normalize_exact(v))};
}

float FloatParam::decode_offset(std::uint64_t word) noexcept { return float_of(word); }

FloatParam::Values FloatParam::effective(Values base, float offset) const noexcept {
    // Without modulation the base passes through untouched; recomputing it from the normalised
    // form could round the plain value.
    if (offset == 0.0f) return base;
    const float normalized = clamp_normalized(base.normalized + offset);
    return {range_.unnormalize_exact(normalized), normalized};
}

void FloatParam::publish_base(std::uint64_t value_and_form, bool snap_only) noexcept {
    constexpr std::uint64_t kSequenceMask = (std::uint64_t{1} << (64 - kBaseSequenceShift)) - 1;
    constexpr std::uint64_t kValueAndForm = 0xFFFF'FFFFu | kNormalizedForm;
    std::uint64_t old_word = base_.load(std::memory_order_relaxed);
    std::uint64_t new_word = 0;
    do {
        // A new sequence makes a repeated write of the same value count as new. It has 30 bits and
        // wraps to 0.
        const std::uint64_t sequence = ((old_word >> kBaseSequenceShift) + 1) & kSequenceMask;
        // A value write carries no kSnap and so clears an earlier request: snap_smoother has to
        // come after the value it should jump to. A failed exchange reloads old_word, and the new
        // word is rebuilt from it.
        const std::uint64_t kept = snap_only ? (old_word & kValueAndForm) | kSnap : value_and_form;
        new_word = kept | (sequence << kBaseSequenceShift);
    } while (!base_.compare_exchange_weak(old_word, new_word, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void FloatParam::set_value(float plain) noexcept {
    if (!std::isfinite(plain)) return;
    publish_base(bits_of(range_.clamp(plain)), false);
}

double FloatParam::set_normalized_value(double normalized) noexcept {
    if (!std::isfinite(normalized)) return unmodulated_normalized_value();
    // A negative zero lands as zero: the saved state keeps the plain value, which would give the
    // host back +0 after a reload where it read -0 before.
    const double n = std::clamp(normalized, 0.0, 1.0) + 0.0;
    // The value it reports, written back (a host echoing every parameter), keeps the value as it
    // was given: a plain value would come back rounded through its normalised form.
    if (n == static_cast<double>(unmodulated_normalized_value())) return n;
    // 0.25 is exactly a float and takes the first branch; 0.1 as a double is not and takes the
    // second.
    const auto as_float = static_cast<float>(n);
    if (static_cast<double>(as_float) == n) {
        // The saved state keeps the plain value: a normalised value finer than the plain values
        // near it (low on a skewed range) lands on the one the state gives back.
        const float plain = range_.unnormalize_exact(n);
        // The round trip shows what a reload would give: on a linear 0..10 range 0.25 becomes 2.5
        // and returns as 0.25, so the normalised form is kept.
        const auto landed = static_cast<float>(range_.normalize_exact(plain));
        if (landed == as_float) {
            publish_base(bits_of(as_float) | kNormalizedForm, false);
            return n;
        }
        publish_base(bits_of(plain), false);
        return landed;
    } else {
        // Finer than a float holds: keep the plain value it names, which is the one it was made
        // from when it came from exact_normalized.
        publish_base(bits_of(range_.unnormalize_exact(n)), false);
    }
    return n;
}

void FloatParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    // 1e40 becomes the largest float and is then clamped to the range; an infinity was already
    // refused above.
    set_value(saturated(plain));
}

void FloatParam::set_modulation_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    std::uint64_t old_word = offset_.load(std::memory_order_relaxed);
    std::uint64_t new_word = 0;
    do {
        const std::uint64_t sequence = ((old_word >> kOffsetSequenceShift) + 1) & 0xFFFF'FFFFu;
        new_word = bits_of(offset) | (sequence << kOffsetSequenceShift);
    } while (!offset_.compare_exchange_weak(old_word, new_word, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void FloatParam::snap_smoother() noexcept { publish_base(0, true); }

void FloatParam::retarget(std::uint64_t base, std::uint64_t offset) noexcept {
    // A jump only when the unmodulated word that asks for it is new; a later offset ramps again.
    const bool snap = base != seen_base_ && (base & kSnap) != 0;
    seen_base_ = base;
    seen_offset_ = offset;
    // Modulation is part of the target, for a jump as well as a ramp.
    const float target = effective(decode_base(base), decode_offset(offset)).plain;
    if (snap) {
        smoother_.snap_to(target);
    } else {
        smoother_.set_target(target);
    }
}

// Unlike the setters this accepts infinities, which saturate to the largest float before they are
// normalised.
double FloatParam::exact_normalized(double plain) const noexcept {
    if (std::isnan(plain)) return 0.0;
    return range_.normalize_exact(saturated(plain));
}

std::string FloatParam::normalized_value_to_string(float normalized, bool include_unit) const {
    const float plain = preview_value(normalized);
    std::string text = value_to_string_ ? (*value_to_string_)(plain) : format_shortest(plain);
    if (include_unit) text += unit();
    return text;
}

std::optional<float> FloatParam::string_to_normalized_value(std::string_view text) const {
    const std::string_view trimmed = trim(text);
    std::optional<float> plain;
    if (string_to_value_) {
        // A custom parser receives the trimmed text with any unit still in it; the default one has
        // the unit stripped first.
        plain = (*string_to_value_)(trimmed);
    } else {
        plain = parse_decimal(strip_trailing_repeats(trimmed, unit()));
    }
    if (!plain || std::isnan(*plain)) return std::nullopt;
    return static_cast<float>(range_.normalize_exact(*plain));
}

}  // namespace framework::params
