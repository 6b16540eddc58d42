// The whole editor in a toolkit runtime without a window: the plug-in's handles, a fake GUI
// context with a memory clipboard and a hand-moved clock, synthetic pointer and key events in,
// pictures out (against golden images), and the texts the frame draws with where they sit.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/app/runtime.h"
#include "toolkit/tests/support/harness.h"
#include "velmar/tests/support/fake_editor_context.h"
#include "velmar/tests/support/scene.h"

namespace kavri::testing {

using PlacedText = velmar::testing::DrawnText;

class EditorWindow {
public:
    explicit EditorWindow(toolkit::core::Size size = {900, 580}) : size_(size) {
        unsetenv("MORVA_PAGE");
        toolkit::testing::load_fonts();
        window.size = {size.width, size.height, 1};
        gui = std::make_unique<editor::KavriGui>(plugin.editor_handles(), window.context(), window.time.clock());
        runtime_.emplace(*gui, size, window.clipboard());
    }

    lib::KavriPlugin plugin;
    velmar::testing::FakeWindow window;
    std::unique_ptr<editor::KavriGui> gui;

    [[nodiscard]] params::KavriParams& params() { return plugin.kavri_params(); }
    [[nodiscard]] toolkit::app::Runtime<editor::EditorMessage>& runtime() { return *runtime_; }

    EditorWindow& event(toolkit::core::Event e) {
        runtime_->queue_event(std::move(e));
        (void)runtime_->process();
        return *this;
    }
    EditorWindow& send(editor::EditorMessage m) {
        (void)gui->update(std::move(m));
        return rebuild();
    }
    // A view pass after the state changed behind the runtime's back.
    EditorWindow& rebuild() { return event(toolkit::core::WindowResized{size_}); }
    EditorWindow& tick() { return send(editor::editor_shell_message(velmar::shell::shell_message::Tick{})); }
    EditorWindow& click(toolkit::core::Point at) {
        return event(toolkit::core::CursorMoved{at})
            .event(toolkit::core::ButtonPressed{toolkit::core::MouseButton::Left})
            .event(toolkit::core::ButtonReleased{toolkit::core::MouseButton::Left});
    }

    // Every text of the frame, in drawing order.
    [[nodiscard]] std::vector<PlacedText> texts() {
        const auto [base, overlay] = scenes();
        std::vector<PlacedText> all = base.placed_texts;
        all.insert(all.end(), overlay.placed_texts.begin(), overlay.placed_texts.end());
        return all;
    }
    // What the frame draws, the page's and the overlays' apart.
    [[nodiscard]] std::pair<velmar::testing::Scene, velmar::testing::Scene> scenes() {
        toolkit::render::Renderer r;
        runtime_->draw(r);
        std::pair<velmar::testing::Scene, velmar::testing::Scene> out;
        velmar::testing::collect(r.scene().base, {}, out.first);
        velmar::testing::collect(r.scene().overlay, {}, out.second);
        return out;
    }
    // The first text with this content; fails the test when there is none.
    [[nodiscard]] PlacedText text(const std::string& content) {
        for (auto& t : texts())
            if (t.text == content) return t;
        ADD_FAILURE() << "no text \"" << content << "\"";
        return {};
    }
    [[nodiscard]] bool shows(const std::string& content) {
        for (auto& t : texts())
            if (t.text == content) return true;
        return false;
    }

    // Compares the frame at scale 1 with the golden image NAME under tests/golden
    // (VELMAR_UPDATE_GOLDEN=1 rewrites it); the frame.
    toolkit::testing::PngImage expect_golden(const std::string& name, double max_fraction = 0.002) {
        toolkit::app::Offscreen offscreen;
        (void)offscreen.render(*runtime_, 1.0f);
        return toolkit::testing::expect_golden_in(offscreen, name, VELMAR_GOLDEN_DIR, VELMAR_OUTPUT_DIR,
                                                  "VELMAR_UPDATE_GOLDEN", max_fraction)
            .value_or(toolkit::testing::PngImage{});
    }

private:
    toolkit::core::Size size_;
    std::optional<toolkit::app::Runtime<editor::EditorMessage>> runtime_;
};

}  // namespace kavri::testing
