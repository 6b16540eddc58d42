// A small plug-in for the wrapper tests: it writes its level parameter as a constant, records
// every block it is given and a latency of 31 while "Switch" is on.
#pragma once

#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/plugin/plugin.h"

#include <optional>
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
        : level_(params::FloatParam("Level", 0.25F, params::FloatRange::linear(0.0F, 1.0F)).with_unit(" dB")),
          on_("Switch", false),
          table_(*param_map::HostParams::build(
              {{params::ParamKind::Float, params::ParamRef(level_), "level", ""},
               {params::ParamKind::Bool, params::ParamRef(on_), "switch", "Group/Inner"}})) {}

    const param_map::HostParams& params() const override { return table_; }
    bool initialize(float rate) override {
        rate_ = rate;
        return true;
    }
    void reset() override { ++resets_; }
    void process(const AudioOutput& output, const ProcessContext& context) override {
        if (record_blocks_) {
            blocks_.push_back({output.frames, level_.value(), {context.events.begin(), context.events.end()}});
        }
        tempo_ = context.tempo;
        for (float* channel : output.channels) {
            for (std::uint32_t i = 0; i < output.frames; ++i) channel[i] = level_.value();
        }
        context.latency->record(on_.value() ? 31 : 0);
    }
    std::string save_state() override { return level_.value() > 0.5F ? "high" : "low"; }
    bool restore_state(std::string_view json) override {
        if (json != "high" && json != "low") return false;
        level_.set_normalized_value(json == "high" ? 1.0F : 0.0F);
        return true;
    }

    params::FloatParam level_;
    params::BoolParam on_;
    param_map::HostParams table_;
    float rate_ = 0;
    int resets_ = 0;
    bool record_blocks_ = true;  // off for tests that count the wrapper's allocations
    std::vector<Block> blocks_;
    std::optional<double> tempo_;
};

}  // namespace framework::testing
