// Where the on-screen keyboard's notes go and where the held-note flags come from: the plug-in's
// note queue, seen from the GUI library (which knows nothing of the plug-in object).
#pragma once

#include <array>
#include <cstdint>

namespace velmar::shell {

class NotePort {
public:
    virtual ~NotePort() = default;
    // GUI thread; may wait for the queue's lock, which the audio thread only tries.
    virtual void note_on(std::uint8_t note, float velocity) = 0;
    virtual void note_off(std::uint8_t note) = 0;
    // GUI thread, without a lock: flag n is set while note n sounds.
    [[nodiscard]] virtual std::array<bool, 128> held_notes() const = 0;
};

}  // namespace velmar::shell
