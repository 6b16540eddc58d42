// Rate in Hz of a tempo-synced division (LFOs, chorus, flanger).
#pragma once

#include <cstdint>

namespace dorvik::params {

struct TempoSyncRate {
    bool synced = false;  // false: free running, the caller uses its own rate
    float hz = 0.0f;
};

// Any thread, no state. Division 0 and values above 12 give an unsynced result.
[[nodiscard]] TempoSyncRate tempo_sync_hz(std::uint8_t division, float tempo_bpm);

}  // namespace dorvik::params
