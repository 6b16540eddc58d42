// One VST3 plug-in driven as a strict host drives it: main-thread calls on the calling thread,
// setProcessing and process on a thread of their own, notes through the event list, parameter
// points and MIDI controllers (through the plug-in's MIDI mapping) through the parameter changes,
// state through streams as short as asked, and the thread of every restartComponent recorded, as
// well as any made from inside one of the host's getters. Like the SDK's hosts it hands initialize
// an IHostApplication and offers its run loop on the frame of a view; it offers the loop on the
// host application too, as some hosts do, so that a plug-in without a view can still be heard.
#pragma once

#include "framework/src/vst3/sdk.h"
#include "tools/kavri-host/audio_thread.h"
#include "tools/kavri-host/plugin_instance.h"
#include "tools/kavri-host/vst3_host_objects.h"
#include "tools/kavri-host/vst3_module.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavri_host {

class Vst3Instance final : public PluginInstance {
public:
    ~Vst3Instance() override;
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    [[nodiscard]] nlohmann::ordered_json describe() override;
    void print_description(const nlohmann::ordered_json& description) override;
    [[nodiscard]] std::vector<ParamName> param_names() override;
    [[nodiscard]] std::optional<double> text_value(std::uint32_t id, const std::string& text) override;
    [[nodiscard]] bool has_choke() const override { return false; }
    void set_values(const std::vector<std::pair<std::uint32_t, double>>& values) override;
    [[nodiscard]] double value_of_normalized(std::uint32_t /*id*/, double normalized) override { return normalized; }

    void process_on_main_thread() override { audio_.run_on_caller(); }
    bool activate(double sample_rate, std::uint32_t max_frames) override;
    [[nodiscard]] std::uint32_t latency() override;
    bool process(const std::vector<HostEvent>& events, std::uint32_t frames, std::optional<double> tempo,
                 std::vector<float>& left, std::vector<float>& right) override;
    std::optional<LatencyChange> between_blocks(bool& failed) override;

    [[nodiscard]] std::optional<std::vector<std::uint8_t>> save_state(std::size_t chunk) override;
    [[nodiscard]] bool load_state(const std::vector<std::uint8_t>& bytes, std::size_t chunk, std::string& why) override;

    // Read once the plug-in's threads are done with it.
    [[nodiscard]] const std::vector<std::string>& problems() const override { return problems_; }
    void problem(std::string what) override {
        std::lock_guard lock(problems_mutex_);
        problems_.push_back(std::move(what));
    }

    // The editor (vst3_editor.cpp).
    bool open_editor(unsigned long parent, std::string& error) override;
    void close_editor() override;
    [[nodiscard]] bool editor_open() const override { return editor_open_; }
    [[nodiscard]] std::optional<std::pair<int, int>> editor_size() override;
    std::optional<std::pair<int, int>> propose_editor_size(int width, int height) override;
    void on_editor_resize_request(std::function<bool(int, int)> handler) override {
        resize_handler_ = std::move(handler);
    }
    [[nodiscard]] EditorPumps editor_pumps() const override;
    void fire_editor_timer(std::uint64_t id) override;
    void fire_editor_fd(int fd) override;
    [[nodiscard]] std::vector<std::string> take_editor_messages() override;
    [[nodiscard]] bool main_thread_work_pending() override;
    std::optional<LatencyChange> do_main_thread_work(bool& failed) override;

private:
    Vst3Instance();
    friend std::unique_ptr<PluginInstance> open_vst3_plugin(const std::string&, const std::optional<std::string>&,
                                                            std::string&);

    void deactivate();
    // The restarts the plug-in asked for since the last call; re-activates for a new latency.
    std::optional<LatencyChange> take_restarts(bool& failed);
    [[nodiscard]] bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    // The parts of describe(), in the order it lists them.
    void describe_class(nlohmann::ordered_json& out);
    [[nodiscard]] nlohmann::json describe_buses();
    [[nodiscard]] nlohmann::json describe_params();
    [[nodiscard]] nlohmann::json describe_units();
    [[nodiscard]] nlohmann::json describe_midi_mapping() const;
    // The hidden parameter the plug-in maps a controller (0..129) of a channel to, if any.
    [[nodiscard]] std::optional<Steinberg::Vst::ParamID> midi_param(int channel, int control) const;

    // Declared first so that it goes last: every object below comes from the module.
    std::unique_ptr<Vst3Module> module_;
    Steinberg::PClassInfo2 class_info_;
    Steinberg::Vst::IComponent* component_ = nullptr;
    Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
    Steinberg::Vst::IEditController* controller_ = nullptr;
    Steinberg::Vst::IUnitInfo* units_ = nullptr;
    Steinberg::Vst::IMidiMapping* mapping_ = nullptr;
    bool initialized_ = false;

    vst3::RunLoop loop_;
    vst3::HostApplication context_;
    vst3::Frame frame_{loop_};
    Steinberg::IPlugView* view_ = nullptr;  // given the frame; never attached to a window
    vst3::Handler handler_;
    std::size_t restarts_seen_ = 0;
    std::vector<std::optional<Steinberg::Vst::ParamID>> midi_params_;  // channel * 130 + control
    std::thread::id main_thread_;
    AudioThread audio_;
    double sample_rate_ = 48000.0;
    std::uint32_t max_frames_ = 256;
    bool active_ = false;
    bool processing_ = false;
    std::int64_t steady_time_ = 0;
    std::mutex problems_mutex_;
    std::vector<std::string> problems_;

    bool editor_open_ = false;
    std::function<bool(int, int)> resize_handler_;
    std::size_t calls_seen_ = 0;  // handler calls already told
};

}  // namespace kavri_host
