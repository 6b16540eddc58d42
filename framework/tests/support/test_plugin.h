// A small plug-in for the wrapper tests: it writes its level parameter as a constant, records
// every block it is given and a latency of 31 while "Switch" is on. "Order" is hidden, as the
// editor-only parameters are; an editor factory set in `next_editor` is what it offers. Its CC 7
// starts at 0.75, the other controllers where the framework puts them. With `throwing_` set, every
// call a wrapper makes into it throws.
#pragma once

#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "framework/src/params/number_text.h"
#include "framework/src/gui/editor_factory.h"
#include "framework/src/plugin/plugin.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace framework::testing {

struct Block {
    std::uint32_t frames;
    float level;  // the level parameter's value while the block ran
    std::vector<NoteEvent> events;
};

class TestPlugin final : public Plugin {
public:
    TestPlugin()
        : level_(params::FloatParam("Level", 0.25F, params::FloatRange::linear(0.0F, 1.0F))
                     .with_unit(" dB")
                     .with_value_to_string(
                         std::make_shared<const std::function<std::string(float)>>([this](float v) -> std::string {
                             check();
                             return params::format_shortest(v);
                         }))),
          on_("Switch", false),
          order_(params::IntParam("Order", 1, params::IntRange{1, 8}).hidden().non_automatable()),
          table_(
              *param_map::HostParams::build({{params::ParamKind::Float, params::ParamRef(level_), "level", ""},
                                             {params::ParamKind::Bool, params::ParamRef(on_), "switch", "Group/Inner"},
                                             {params::ParamKind::Int, params::ParamRef(order_), "order", ""}})) {
        latest = this;
    }

    const param_map::HostParams& params() const override {
        check();
        return table_;
    }
    bool initialize(float rate) override {
        check();
        rate_ = rate;
        return true;
    }
    void reset() override {
        check();
        ++resets_;
    }
    void process(const AudioOutput& output, const ProcessContext& context) override {
        check();
        if (record_blocks_) {
            blocks_.push_back({output.frames, level_.value(), {context.events.begin(), context.events.end()}});
        }
        tempo_ = context.tempo;
        for (float* channel : output.channels) {
            for (std::uint32_t i = 0; i < output.frames; ++i) channel[i] = level_.value();
        }
        context.latency->record(on_.value() ? 31 : 0);
    }
    std::string save_state() override {
        check();
        return level_.value() > 0.5F ? "high" : "low";
    }
    bool restore_state(std::string json) override {
        check();
        if (json != "high" && json != "low") return false;
        level_.set_normalized_value(json == "high" ? 1.0F : 0.0F);
        return true;
    }

    // The factory the next instances hand their wrappers (none: no editor).
    static inline std::shared_ptr<gui::EditorFactory> next_editor;
    static inline TestPlugin* latest = nullptr;  // the instance made last
    std::shared_ptr<gui::EditorFactory> editor() override { return next_editor; }
    float midi_controller_start(NoteEventKind kind, std::uint8_t cc) const override {
        return kind == NoteEventKind::midi_cc && cc == 7 ? 0.75F : Plugin::midi_controller_start(kind, cc);
    }

    void check() const {
        if (throwing_) throw std::runtime_error("the test plug-in throws");
    }

    bool throwing_ = false;
    params::FloatParam level_;
    params::BoolParam on_;
    params::IntParam order_;
    param_map::HostParams table_;
    float rate_ = 0;
    int resets_ = 0;
    bool record_blocks_ = true;  // off for tests that count the wrapper's allocations
    std::vector<Block> blocks_;
    std::optional<double> tempo_;
};

}  // namespace framework::testing
