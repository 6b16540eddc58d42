// What the editor's headless tests stand in for the window: a GUI context that records every
// gesture, a clipboard in memory (or one that fails), a window size, a monotonic clock moved by
// hand, and a note port that records notes and reports held flags.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/src/gui/toolkit_editor.h"
#include "framework/src/params/param.h"
#include "toolkit/src/core/clipboard.h"
#include "velmar/src/shell/monotonic_clock.h"
#include "velmar/src/shell/note_port.h"

namespace velmar::testing {

struct GestureCall {
    char kind;  // 'b' begin, 's' set normalised, 'p' set plain, 'e' end
    const framework::params::Param* param;
    double value;
    friend bool operator==(const GestureCall&, const GestureCall&) = default;
};

class RecordingGestures final : public framework::ParamGestures {
public:
    std::vector<GestureCall> calls;
    bool apply = true;                             // set the value, as the framework's context does
    std::function<void(const GestureCall&)> seen;  // told of each call as it comes

    void begin_set_parameter(const framework::params::Param& p) override { note({'b', &p, 0.0f}); }
    void set_parameter_normalized(framework::params::Param& p, float v) override {
        note({'s', &p, v});
        if (apply) (void)p.set_normalized_value(v);
    }
    void set_parameter_plain(framework::params::Param& p, double v) override {
        note({'p', &p, v});
        if (apply) p.set_plain_value_from_double(v);
    }
    void end_set_parameter(const framework::params::Param& p) override { note({'e', &p, 0.0f}); }
    void note(const GestureCall& c) {
        calls.push_back(c);
        if (seen) seen(c);
    }
    // "bse" (or "bpe") per complete gesture.
    [[nodiscard]] std::string kinds() const {
        std::string out;
        for (const auto& c : calls) out += c.kind;
        return out;
    }
};

class FailingClipboard final : public toolkit::core::Clipboard {
public:
    std::string why = "no owner";
    std::shared_ptr<toolkit::core::PendingRead> read() override {
        auto pending = std::make_shared<toolkit::core::PendingRead>();
        pending->complete(toolkit::core::ClipboardError{why});
        return pending;
    }
    std::string write(const std::string&) override { return why; }
};

class ManualClock {
public:
    shell::Instant at = shell::Instant{} + std::chrono::hours(1);
    [[nodiscard]] shell::Clock clock() {
        return [this] { return at; };
    }
    void advance(std::chrono::nanoseconds d) { at += d; }
};

class RecordingNotes final : public shell::NotePort {
public:
    struct Note {
        bool on;
        std::uint8_t note;
        float velocity;
        friend bool operator==(const Note&, const Note&) = default;
    };
    std::vector<Note> notes;
    std::array<bool, 128> held{};
    void note_on(std::uint8_t n, float v) override { notes.push_back({true, n, v}); }
    void note_off(std::uint8_t n) override { notes.push_back({false, n, 0.0f}); }
    std::array<bool, 128> held_notes() const override { return held; }
};

// The pieces an EditorContext refers to, kept together for a test's life.
struct FakeWindow {
    RecordingGestures gestures;
    toolkit::core::MemoryClipboard memory_clipboard;
    FailingClipboard failing_clipboard;
    bool clipboard_fails = false;
    std::shared_ptr<framework::gui::EditorState> state = std::make_shared<framework::gui::EditorState>(900, 580);
    toolkit::app::EditorSize size{900, 580, 1};
    ManualClock time;
    std::shared_ptr<RecordingNotes> notes = std::make_shared<RecordingNotes>();

    [[nodiscard]] toolkit::core::Clipboard& clipboard() {
        return clipboard_fails ? static_cast<toolkit::core::Clipboard&>(failing_clipboard) : memory_clipboard;
    }
    [[nodiscard]] framework::gui::EditorContext context() {
        return {gestures, state, clipboard(), [this] { return size; }};
    }
};

}  // namespace velmar::testing
