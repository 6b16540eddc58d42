// The plain record of every effect setting: what the chain reads each sample, what the
// effect parameters take their defaults from and what a sound's effects block stores.
#pragma once

#include <cstdint>

namespace dorvik::effects {

// Enumeration indices travel as bytes so this record stays a plain value that needs no
// parameter headers; these constants name the values the effects compare against.
namespace rotary_speed {
inline constexpr std::uint8_t stop = 0;
inline constexpr std::uint8_t slow = 1;
inline constexpr std::uint8_t fast = 2;
}  // namespace rotary_speed

namespace filter_mode {
inline constexpr std::uint8_t lowpass = 0;
inline constexpr std::uint8_t highpass = 1;
inline constexpr std::uint8_t bandpass = 2;
inline constexpr std::uint8_t notch = 3;
}  // namespace filter_mode

namespace delay_type {
inline constexpr std::uint8_t digital = 0;
inline constexpr std::uint8_t ping_pong = 1;
inline constexpr std::uint8_t tape = 2;
inline constexpr std::uint8_t bbd = 3;
}  // namespace delay_type

namespace distortion_shape {
inline constexpr std::uint8_t soft = 0;
inline constexpr std::uint8_t hard = 1;
inline constexpr std::uint8_t fold = 2;
}  // namespace distortion_shape

namespace reverb_type {
inline constexpr std::uint8_t room = 0;
inline constexpr std::uint8_t hall = 1;
inline constexpr std::uint8_t plate = 2;
}  // namespace reverb_type

namespace sweep_shape {
inline constexpr std::uint8_t sine = 0;
inline constexpr std::uint8_t triangle = 1;
}  // namespace sweep_shape

struct FxSettings {
    float dist_drive = 1.0f;
    float dist_tone = 0.5f;
    float dist_mix = 0.0f;
    float dist_bias = 0.0f;
    float dist_low_cut = 20.0f;  // Hz
    float dist_presence = 0.0f;  // dB
    float dist_xover = 150.0f;   // Hz
    float dist_keep = 0.0f;
    float chorus_rate = 0.6f;    // Hz
    float chorus_depth = 4.0f;   // ms
    float chorus_delay = 12.0f;  // ms
    float chorus_mix = 0.0f;
    float chorus_spread = 1.0f;
    float chorus_phase = 90.0f;    // degrees
    float chorus_tone = 20000.0f;  // Hz
    float chorus_drift = 0.0f;
    float delay_time = 0.3f;  // s
    float delay_feedback = 0.35f;
    float delay_mix = 0.0f;
    float delay_low_cut = 20.0f;      // Hz
    float delay_high_cut = 20000.0f;  // Hz
    float reverb_size = 0.6f;
    float reverb_damp = 0.5f;
    float reverb_width = 0.8f;
    float reverb_mix = 0.0f;
    float flanger_rate = 0.25f;  // Hz
    float flanger_depth = 2.0f;  // ms
    float flanger_delay = 3.0f;  // ms
    float flanger_feedback = 0.5f;
    float flanger_mix = 0.0f;
    float flanger_phase = 180.0f;     // degrees
    float flanger_damp = 20000.0f;    // Hz
    float fxfilter_cutoff = 2000.0f;  // Hz
    float fxfilter_res = 0.2f;
    float fxfilter_mix = 0.0f;
    float eq_low_cut = 20.0f;     // Hz
    float eq_low_freq = 120.0f;   // Hz
    float eq_low_gain = 0.0f;     // dB
    float eq_mid_freq = 1000.0f;  // Hz
    float eq_mid_gain = 0.0f;     // dB
    float eq_mid_q = 1.0f;
    float eq_high_freq = 6000.0f;  // Hz
    float eq_high_gain = 0.0f;     // dB
    float eq_high_cut = 20000.0f;  // Hz
    float eq_mix = 0.0f;
    float rotary_distance = 0.6f;  // m
    float rotary_spread = 120.0f;  // degrees
    float rotary_balance = 0.0f;
    float rotary_mix = 0.0f;
    std::uint8_t rotary_speed = rotary_speed::slow;
    std::uint8_t rotary_brake = 0;   // 1 on, 0 off
    std::uint8_t chorus_voices = 2;  // the chorus clamps it to 1..4
    std::uint8_t fxfilter_mode = filter_mode::lowpass;
    std::uint8_t delay_type = delay_type::digital;
    std::uint8_t dist_shape = distortion_shape::soft;
    std::uint8_t reverb_type = reverb_type::room;
    std::uint8_t chorus_shape = sweep_shape::sine;
    std::uint8_t flanger_shape = sweep_shape::sine;

    friend bool operator==(const FxSettings&, const FxSettings&) = default;
};

// The Init sound's effect settings; every effect parameter defaults to its field here.
inline constexpr FxSettings default_fx_settings{};

}  // namespace dorvik::effects
