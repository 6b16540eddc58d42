// The window adapter: an editor factory for any toolkit program, which it builds afresh each time
// a window opens and drops when it closes, running it in an EditorWindow inside the host's window.
// The program is made from the plug-in's data (the handles it shares with the audio thread) and an
// EditorContext; the window takes the redraw flag, which turns into the program's ticks.
#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "framework/src/gui/editor_factory.h"
#include "toolkit/src/app/program.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/x11/clipboard.h"
#include "toolkit/src/x11/editor_window.h"

namespace framework::gui {

// What a program gets besides the plug-in's data, for the life of its window.
struct EditorContext {
    ParamGestures& gestures;
    std::shared_ptr<EditorState> state;
    toolkit::core::Clipboard& clipboard;
    // The window's current logical size and the host's scale.
    std::function<toolkit::app::EditorSize()> window_size;

    // GUI thread: the window's size and scale into the shared state (the next window opens so).
    void store_window_size() const {
        if (window_size) state->store(window_size());
    }
};

struct WindowSettings {
    toolkit::app::Settings app = toolkit::app::Settings::with_embedded_fonts();
    toolkit::app::SizeRules size_rules;
    toolkit::core::Clipboard* clipboard = nullptr;  // none: the system clipboard
    bool use_shm = true;
};

template <class App, class Data>
concept EditorProgram = requires(const Data& data, const EditorContext& context) {
    typename App::Message;
    requires std::derived_from<App, toolkit::app::Program<typename App::Message>>;
    requires std::constructible_from<App, const Data&, const EditorContext&>;
};

template <class App, class Data>
requires EditorProgram<App, Data>
class ToolkitEditorFactory final : public EditorFactory {
    using Window = toolkit::x11::EditorWindow<typename App::Message>;

    // The program outlives its window, which runs it.
    struct Open final : OpenEditor {
        std::optional<App> app;
        std::unique_ptr<Window> window;

        // The window's end hands the program what its widgets still owed.
        ~Open() override { window.reset(); }
        [[nodiscard]] int fd() const override { return window->fd(); }
        void on_fd() override { window->on_fd(); }
        void on_timer() override { window->on_timer(); }
        void show() override { window->show(); }
        void hide() override { window->hide(); }
        void resize(PhysicalSize size) override { window->resize(size.width, size.height); }
        void set_scale(float scale) override { window->set_scale(scale); }
        [[nodiscard]] PhysicalSize size() const override {
            return {window->window().width(), window->window().height()};
        }
        bool key(const toolkit::core::Event& key) override { return window->inject(key); }
    };

public:
    ToolkitEditorFactory(std::shared_ptr<EditorState> state, Data data, std::shared_ptr<std::atomic<bool>> redraw,
                         WindowSettings settings)
        : state_(std::move(state)),
          data_(std::move(data)),
          redraw_(std::move(redraw)),
          settings_(std::move(settings)) {}

    // GUI thread.
    [[nodiscard]] std::variant<std::unique_ptr<OpenEditor>, std::string> open(ParamGestures& gestures,
                                                                              const OpenRequest& request) override {
        toolkit::core::Clipboard& clipboard =
            settings_.clipboard ? *settings_.clipboard : toolkit::x11::Clipboard::instance();
        auto open = std::make_unique<Open>();
        Open* raw = open.get();
        const toolkit::app::EditorSize opening = request.size;
        open->app.emplace(data_, EditorContext{gestures, state_, clipboard,
                                               [raw, opening] { return raw->window ? raw->window->size() : opening; }});
        typename Window::Options options;
        options.parent = request.parent;
        options.size = request.size;
        options.redraw = redraw_;
        options.settings = settings_.app;
        options.clipboard = &clipboard;
        options.use_shm = settings_.use_shm;
        options.size_rules = settings_.size_rules;
        options.request_size = request.request_size;
        auto made = Window::open(*open->app, std::move(options));
        if (auto* error = std::get_if<std::string>(&made)) return *error;
        open->window = std::move(std::get<std::unique_ptr<Window>>(made));
        return std::unique_ptr<OpenEditor>(std::move(open));
    }
    [[nodiscard]] EditorState& state() override { return *state_; }
    [[nodiscard]] const toolkit::app::SizeRules& size_rules() const override { return settings_.size_rules; }

private:
    std::shared_ptr<EditorState> state_;
    Data data_;
    std::shared_ptr<std::atomic<bool>> redraw_;
    WindowSettings settings_;
};

// Main thread, once per instance: the factory that opens `App` windows on `data`.
template <class App, class Data>
requires EditorProgram<App, Data>
[[nodiscard]] std::shared_ptr<EditorFactory> make_editor_factory(std::shared_ptr<EditorState> state, Data data,
                                                                 std::shared_ptr<std::atomic<bool>> redraw,
                                                                 WindowSettings settings) {
    return std::make_shared<ToolkitEditorFactory<App, Data>>(std::move(state), std::move(data), std::move(redraw),
                                                             std::move(settings));
}

}  // namespace framework::gui
