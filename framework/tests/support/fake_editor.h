// An editor factory for the wrapper tests: windows that record what the host asks of them, on
// which thread, and that act like an editor when pumped (a gesture, a size request) on demand.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/src/gui/editor_factory.h"

namespace framework::testing {

struct FakeEditorLog {
    int opens = 0;
    int closes = 0;
    int timers = 0;
    int fd_events = 0;
    int shows = 0;
    int hides = 0;
    unsigned long parent = 0;
    std::vector<gui::PhysicalSize> resizes;
    std::vector<float> scales;
    std::vector<toolkit::core::Event> keys;  // the keys the host handed over
    int off_thread_calls = 0;  // calls from a thread other than the one that made the factory
};

class FakeEditorFactory final : public gui::EditorFactory {
public:
    static constexpr int fake_fd = 77;

    FakeEditorLog log;
    std::optional<std::string> refuse;  // open fails with this text
    // Runs inside each timer pump of the open window, with its gestures and size request.
    std::function<void(ParamGestures&, const std::function<bool(gui::PhysicalSize)>&)> on_timer;
    // Whether the open window takes a key the host hands over; none: it takes none.
    std::function<bool(const toolkit::core::Event&)> takes_key;

    FakeEditorFactory() { rules_ = {true, {900, 580}, {1575, 1015}, std::nullopt}; }

    std::variant<std::unique_ptr<gui::OpenEditor>, std::string> open(ParamGestures& gestures,
                                                                     const gui::OpenRequest& request) override {
        note_thread();
        if (refuse) return *refuse;
        ++log.opens;
        log.parent = request.parent;
        return std::unique_ptr<gui::OpenEditor>(std::make_unique<Window>(*this, gestures, request));
    }
    gui::EditorState& state() override { return state_; }
    const toolkit::app::SizeRules& size_rules() const override { return rules_; }

private:
    class Window final : public gui::OpenEditor {
    public:
        Window(FakeEditorFactory& f, ParamGestures& g, const gui::OpenRequest& r)
            : f_(f),
              g_(g),
              request_(r.request_size),
              size_{static_cast<int>(r.size.width * r.size.scale), static_cast<int>(r.size.height * r.size.scale)} {}
        ~Window() override { ++f_.log.closes; }
        int fd() const override { return fake_fd; }
        void on_fd() override {
            f_.note_thread();
            ++f_.log.fd_events;
        }
        void on_timer() override {
            f_.note_thread();
            ++f_.log.timers;
            if (f_.on_timer) f_.on_timer(g_, request_);
        }
        void show() override { ++f_.log.shows; }
        void hide() override { ++f_.log.hides; }
        void resize(gui::PhysicalSize s) override {
            f_.note_thread();
            size_ = s;
            f_.log.resizes.push_back(s);
        }
        void set_scale(float k) override { f_.log.scales.push_back(k); }
        gui::PhysicalSize size() const override { return size_; }
        bool key(const toolkit::core::Event& e) override {
            f_.note_thread();
            f_.log.keys.push_back(e);
            return f_.takes_key && f_.takes_key(e);
        }

    private:
        FakeEditorFactory& f_;
        ParamGestures& g_;
        std::function<bool(gui::PhysicalSize)> request_;
        gui::PhysicalSize size_;
    };

    void note_thread() {
        if (std::this_thread::get_id() != made_on_) ++log.off_thread_calls;
    }

    gui::EditorState state_{900, 580};
    toolkit::app::SizeRules rules_;
    std::thread::id made_on_ = std::this_thread::get_id();
};

}  // namespace framework::testing
