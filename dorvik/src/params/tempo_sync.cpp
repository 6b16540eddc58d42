#include "dorvik/src/params/tempo_sync.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/params/enums/sync_division.h"

namespace dorvik::params {

TempoSyncRate tempo_sync_hz(std::uint8_t division, float tempo_bpm) {
    const auto beats = sync_division_beats(division);
    if (!beats) return {};
    // A host that reports no usable tempo gets the common default.
    const float tempo = std::isfinite(tempo_bpm) ? std::clamp(tempo_bpm, 1.0f, 999.0f) : 120.0f;
    return {true, (tempo / 60.0f) / *beats};
}

}  // namespace dorvik::params
