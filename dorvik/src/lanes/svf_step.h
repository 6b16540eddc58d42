// The state-variable filter's trapezoidal step, written once for one filter (V = float) and for
// filters side by side in vector lanes (V a vector, one filter or one filter's copy per lane).
// The coefficients are a float shared by every lane or a vector of each lane's own.
#pragma once

namespace dorvik::lanes {

// One step's low-pass and band-pass outputs.
template <typename V>
struct SvfTaps {
    V low;
    V band;
};

// The outputs from the input x and the integrator states s1 (band-pass memory) and s2 (low-pass
// memory), with c1 = 1 / ((k + g) g + 1), c2 = g c1 and c3 = g c2 for the damping k and the
// prewarped cutoff g.
template <typename V, typename C1, typename C2, typename C3>
[[nodiscard, gnu::always_inline]] inline SvfTaps<V> svf_taps(V x, V s1, V s2, C1 c1, C2 c2, C3 c3) noexcept {
    const V d = x - s2;
    return {c3 * d + (c2 * s1 + s2), c2 * d + c1 * s1};
}

// A trapezoidal integrator's next state from its output w (band for s1, low for s2) and its state.
template <typename V>
[[nodiscard, gnu::always_inline]] inline V svf_integrate(V w, V s) noexcept {
    return 2.0f * w - s;
}

// The whole step: the outputs and both integrators' next states.
template <typename V>
struct SvfStep {
    V low;
    V band;
    V s1;
    V s2;
};

template <typename V, typename C1, typename C2, typename C3>
[[nodiscard, gnu::always_inline]] inline SvfStep<V> svf_step(V x, V s1, V s2, C1 c1, C2 c2, C3 c3) noexcept {
    const SvfTaps<V> o = svf_taps(x, s1, s2, c1, c2, c3);
    return {o.low, o.band, svf_integrate(o.band, s1), svf_integrate(o.low, s2)};
}

// A step's high-pass output for the damping k (Step an SvfTaps or SvfStep); the notch is
// low + high.
template <typename V, typename K, typename Step>
[[nodiscard, gnu::always_inline]] inline V svf_high(V x, K k, const Step& o) noexcept {
    return x - k * o.band - o.low;
}

}  // namespace dorvik::lanes
