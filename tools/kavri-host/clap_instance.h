// One plug-in instance driven as a strict CLAP host drives it: main-thread calls on the calling
// thread, audio-thread calls on a thread of their own, streams that move as few bytes per call as
// asked, and every breach of the rules recorded as a problem.
#pragma once

#include "framework/src/clap/abi.h"
#include "tools/kavri-host/audio_thread.h"
#include "tools/kavri-host/clap_module.h"
#include "tools/kavri-host/plugin_instance.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavri_host {

struct ParamDescription {
    framework::clap::ParamInfo info;
    double value = 0.0;
};

// An event to hand the plug-in: any CLAP event, kept as raw bytes so one list holds every type.
class EventList {
public:
    void add(const framework::clap::EventHeader& event);
    void add_note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity, std::int16_t channel = 0);
    void add_param_value(std::uint32_t time, framework::clap::clap_id id, double value);
    void add_midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void clear() {
        offsets_.clear();
        bytes_.clear();
    }
    [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(offsets_.size()); }
    [[nodiscard]] const framework::clap::EventHeader* get(std::uint32_t index) const;
    [[nodiscard]] const framework::clap::InputEvents* input();

private:
    std::vector<std::size_t> offsets_;
    std::vector<std::uint8_t> bytes_;
    framework::clap::InputEvents input_{};
};

class ClapInstance final : public PluginInstance {
public:
    ClapInstance(const framework::clap::PluginFactory& factory, const std::string& plugin_id);
    ~ClapInstance() override;
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    [[nodiscard]] bool ok() const { return plugin_ != nullptr; }
    // Read once the plug-in's threads are done with it.
    [[nodiscard]] const std::vector<std::string>& problems() const override { return problems_; }

    template <class Extension>
    [[nodiscard]] const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
    }

    // Parameters (main thread).
    [[nodiscard]] std::vector<ParamDescription> params() const;
    [[nodiscard]] std::optional<std::string> value_text(framework::clap::clap_id id, double value) const;
    // Sends events through params.flush and returns what the plug-in sent back.
    std::vector<std::vector<std::uint8_t>> flush(EventList& events);

    // Life cycle.
    void process_on_main_thread() override { audio_.run_on_caller(); }
    bool activate(double sample_rate, std::uint32_t max_frames) override;
    void deactivate();
    // Runs one block on the audio thread (start_processing first when needed). The output is
    // two channels of `frames` samples.
    std::int32_t process_events(EventList& events, std::uint32_t frames, std::optional<double> tempo,
                                std::vector<float>& left, std::vector<float>& right);
    [[nodiscard]] std::uint32_t latency() override;
    // True once after the plug-in asked for a restart.
    bool take_restart_request();
    // Runs on_main_thread when the plug-in asked for a callback.
    void pump_main_thread();

    // State through streams that move at most `chunk` bytes per call (0: no limit).
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> save_state(std::size_t chunk) override;
    [[nodiscard]] bool load_state(const std::vector<std::uint8_t>& bytes, std::size_t chunk, std::string& why) override;

    void problem(std::string what) override;

    // PluginInstance.
    [[nodiscard]] nlohmann::ordered_json describe() override;
    void print_description(const nlohmann::ordered_json& description) override;
    [[nodiscard]] std::vector<ParamName> param_names() override;
    [[nodiscard]] std::optional<double> text_value(std::uint32_t id, const std::string& text) override;
    [[nodiscard]] bool has_choke() const override { return true; }
    void set_values(const std::vector<std::pair<std::uint32_t, double>>& values) override;
    [[nodiscard]] double value_of_normalized(std::uint32_t id, double normalized) override;
    bool process(const std::vector<HostEvent>& events, std::uint32_t frames, std::optional<double> tempo,
                 std::vector<float>& left, std::vector<float>& right) override;
    std::optional<LatencyChange> between_blocks(bool& failed) override;

    // The editor (clap_editor.cpp).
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
    static const void* host_get_extension(const framework::clap::Host* host, const char* id);
    static void host_request_restart(const framework::clap::Host* host);
    static void host_request_process(const framework::clap::Host* host);
    static void host_request_callback(const framework::clap::Host* host);
    static ClapInstance& self(const framework::clap::Host* host);
    [[nodiscard]] bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    [[nodiscard]] bool on_audio_thread() const { return std::this_thread::get_id() == audio_.id(); }

    friend std::unique_ptr<PluginInstance> open_clap_plugin(const std::string&, const std::optional<std::string>&,
                                                            std::string&);

    // The module outlives the plug-in: the destructor destroys the plug-in before any member goes.
    std::unique_ptr<ClapModule> module_;
    const framework::clap::PluginDescriptor* descriptor_ = nullptr;
    double sample_rate_ = 48000.0;
    std::uint32_t max_frames_ = 256;
    framework::clap::Host host_{};
    const framework::clap::Plugin* plugin_ = nullptr;
    std::thread::id main_thread_;
    AudioThread audio_;
    bool active_ = false;
    bool processing_ = false;
    bool loading_ = false;  // main thread: inside the plug-in's state.load
    // Set from any thread the plug-in likes, taken on the main thread.
    std::atomic<bool> restart_requested_{false};
    std::atomic<bool> callback_requested_{false};
    std::mutex problems_mutex_;
    std::vector<std::string> problems_;
    std::int64_t steady_time_ = 0;

    // The editor's side of the host: what it registered, and what the plug-in sent back.
    struct Timer {
        framework::clap::clap_id id;
        std::uint32_t period_ms;
    };
    [[nodiscard]] const framework::clap::PluginGui* gui() const;
    void collect_output(const std::vector<std::vector<std::uint8_t>>& events);
    bool editor_open_ = false;
    std::vector<Timer> timers_;
    std::vector<std::pair<int, std::uint32_t>> fds_;
    framework::clap::clap_id next_timer_ = 1;
    std::function<bool(int, int)> resize_handler_;
    std::mutex output_mutex_;
    std::vector<std::vector<std::uint8_t>> output_;  // events the plug-in sent, from any thread

    friend struct HostExtensions;
};

}  // namespace kavri_host
