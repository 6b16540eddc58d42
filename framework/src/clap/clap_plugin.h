// One CLAP plug-in instance around a framework::Plugin: the host's calls, on the threads CLAP
// assigns them, turned into the plug-in's initialise, reset and process, with parameter events
// applied at their sample, the editor's gestures reported back, latency changes sent through a
// restart and told from the next activate, and restored or editor-only values told to the host.
// No exception leaves a host's call: each returns its failure value instead.
#pragma once

#include "framework/src/clap/abi.h"
#include "framework/src/clap/clap_gui.h"
#include "framework/src/log/log.h"
#include "framework/src/plugin/block_splitter.h"
#include "framework/src/plugin/gui_context.h"
#include "framework/src/plugin/plugin.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace framework::clap {

class ClapPlugin {
public:
    ClapPlugin(const Host& host, const PluginDescriptor& descriptor, std::unique_ptr<framework::Plugin> plugin);
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    [[nodiscard]] const Plugin* clap_plugin() const noexcept { return &clap_; }
    [[nodiscard]] GuiContext& gui_context() noexcept { return gui_context_; }
    // The editor, once init has run, when the plug-in has one.
    [[nodiscard]] ClapGui* clap_gui() noexcept { return gui_.get(); }
    // The plug-in inside, for our own hosts (the fuzz targets) that reach past the CLAP calls.
    [[nodiscard]] framework::Plugin& plugin() noexcept { return *plugin_; }

private:
    static ClapPlugin& self(const Plugin* plugin) { return *static_cast<ClapPlugin*>(plugin->plugin_data); }

    // Main thread.
    bool init();
    bool activate(double sample_rate, std::uint32_t max_frames);
    void deactivate();
    void on_main_thread();
    const void* extension(const char* id) const;
    // GUI (main) thread: the callbacks the GUI context makes as gestures arrive.
    void gestures_queued();
    void hidden_param_changed();
    // Audio thread.
    bool start_processing();
    void reset();
    std::int32_t process(const Process& process);

    // Parameters: main thread, or the audio thread while processing.
    void apply_param_event(const EventHeader& event) noexcept;
    void send_gestures(const OutputEvents* out) noexcept;
    void flush(const InputEvents* in, const OutputEvents* out) noexcept;

    // State: main thread.
    bool save(const OStream& stream);
    bool load(const IStream& stream);

    void warn_unless_main_thread(const char* call) const;
    // Any thread; no allocation. Asks the host when it can tell, else compares with the thread
    // that last ran process.
    [[nodiscard]] bool on_audio_thread() const noexcept;
    [[nodiscard]] bool on_main_thread_now() const noexcept;

    static const PluginAudioPorts audio_ports_ext;
    static const PluginNotePorts note_ports_ext;
    static const PluginParams params_ext;
    static const PluginState state_ext;
    static const PluginLatency latency_ext;

    Plugin clap_{};
    const Host& host_;
    std::unique_ptr<framework::Plugin> plugin_;
    GuiContext gui_context_;
    std::shared_ptr<gui::EditorFactory> editor_factory_;
    // After the GUI context, so that an open editor goes (and ends its gestures) before it.
    std::unique_ptr<ClapGui> gui_;
    LatencyChannel latency_;
    std::uint32_t reported_latency_ = 0;
    std::atomic<bool> active_{false};
    std::atomic<bool> processing_{false};
    std::atomic<std::thread::id> audio_thread_{};
    // Set off the main thread, taken by on_main_thread.
    std::atomic<bool> dirty_pending_{false};
    // A state load's values, told to the host from on_main_thread once the load has returned.
    std::atomic<bool> rescan_pending_{false};

    const HostParams* host_params_ext_ = nullptr;  // the CLAP host extension, not the table
    const HostLatency* host_latency_ = nullptr;
    const HostState* host_state_ = nullptr;
    const HostThreadCheck* host_thread_check_ = nullptr;
    const HostLog* host_log_ = nullptr;
    std::shared_ptr<log::Sink> log_sink_;

    // Audio-thread scratch, sized at init so process never allocates.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order_;  // event time, host index
    BlockSplitter splitter_;
};

}  // namespace framework::clap
