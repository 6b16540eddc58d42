// The plug-in's note queue as the editor's shell sees it.
#pragma once

#include <memory>

#include "kavri/src/lib/note_queue.h"
#include "velmar/src/shell/note_port.h"

namespace kavri::editor {

class QueueNotePort final : public velmar::shell::NotePort {
public:
    explicit QueueNotePort(std::shared_ptr<lib::NoteQueue> queue) : queue_(std::move(queue)) {}

    // GUI thread.
    void note_on(std::uint8_t note, float velocity) override { queue_->push(lib::GuiNoteEvent::on(note, velocity)); }
    void note_off(std::uint8_t note) override { queue_->push(lib::GuiNoteEvent::off(note)); }
    [[nodiscard]] std::array<bool, 128> held_notes() const override { return lib::held_note_flags(*queue_); }

private:
    std::shared_ptr<lib::NoteQueue> queue_;
};

}  // namespace kavri::editor
