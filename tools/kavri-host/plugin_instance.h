// What kavri-host's commands ask of a loaded plug-in, whichever standard it speaks: its
// description, parameter lookup and text parsing, settings, activation, blocks of host events,
// the main-thread duties between blocks, and its state.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavri_host {

// One event of a block, in the block's time order.
struct HostEvent {
    enum class Kind : std::uint8_t { param, midi, note_on, note_off, note_choke };
    Kind kind = Kind::param;
    std::uint32_t time = 0;
    // param: the host id and the standard's own value (CLAP's plain value, VST3's normalised one).
    std::uint32_t param = 0;
    double value = 0.0;
    // midi: a controller, channel pressure or pitch-bend message.
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    // notes: any key and velocity a careless host might send; channel -1 for "any" where the
    // standard has it.
    std::int16_t key = 0;
    std::int16_t channel = 0;
    double velocity = 0.0;
};

struct ParamName {
    std::uint32_t id = 0;
    std::string name;
};

// A latency change the host took on between blocks.
struct LatencyChange {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::string via;  // how the plug-in told the host, when worth saying
};

// What a plug-in's editor asked of the host's loop: its timers (an id and a period) and the
// descriptors it wants watched for reading.
struct EditorPumps {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> timers;
    std::vector<int> fds;
};

class PluginInstance {
public:
    virtual ~PluginInstance() = default;

    // Main thread, all of them, except that process runs its plug-in call on the audio thread.
    [[nodiscard]] virtual nlohmann::ordered_json describe() = 0;
    virtual void print_description(const nlohmann::ordered_json& description) = 0;
    [[nodiscard]] virtual std::vector<ParamName> param_names() = 0;
    [[nodiscard]] virtual std::optional<double> text_value(std::uint32_t id, const std::string& text) = 0;
    [[nodiscard]] virtual bool has_choke() const = 0;
    // Values set before activation, as a host applies a project's settings.
    virtual void set_values(const std::vector<std::pair<std::uint32_t, double>>& values) = 0;
    // The standard's own value for a normalised one: CLAP counts a stepped parameter in steps,
    // VST3 keeps every value normalised.
    [[nodiscard]] virtual double value_of_normalized(std::uint32_t id, double normalized) = 0;

    // From now on the plug-in's audio-thread calls run on the main thread, for an offline render
    // (AudioThread::run_on_caller). Before activation.
    virtual void process_on_main_thread() = 0;
    virtual bool activate(double sample_rate, std::uint32_t max_frames) = 0;
    [[nodiscard]] virtual std::uint32_t latency() = 0;
    // One block of two channels; false when the plug-in reported an error.
    virtual bool process(const std::vector<HostEvent>& events, std::uint32_t frames, std::optional<double> tempo,
                         std::vector<float>& left, std::vector<float>& right) = 0;
    // What the host's main loop does between blocks; a latency change is taken on by
    // re-activating, which can fail (then `failed` is set).
    virtual std::optional<LatencyChange> between_blocks(bool& failed) = 0;

    // State through streams that move at most `chunk` bytes per call (0: no limit). A refused
    // state leaves the plug-in's reply in `why`.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> save_state(std::size_t chunk) = 0;
    [[nodiscard]] virtual bool load_state(const std::vector<std::uint8_t>& bytes, std::size_t chunk,
                                          std::string& why) = 0;

    [[nodiscard]] virtual const std::vector<std::string>& problems() const = 0;
    // Any thread.
    virtual void problem(std::string what) = 0;

    // The editor, embedded in the host's X11 window `parent`, as this standard shows it. All on
    // the main thread. Sizes are physical pixels.
    virtual bool open_editor(unsigned long parent, std::string& error) = 0;
    virtual void close_editor() = 0;
    [[nodiscard]] virtual bool editor_open() const = 0;
    [[nodiscard]] virtual std::optional<std::pair<int, int>> editor_size() = 0;
    // Proposes a size, as a host does when its window was resized; the size the editor took.
    virtual std::optional<std::pair<int, int>> propose_editor_size(int width, int height) = 0;
    // What the host calls when the editor asks for a size; true when the host resized for it.
    virtual void on_editor_resize_request(std::function<bool(int, int)> handler) = 0;
    [[nodiscard]] virtual EditorPumps editor_pumps() const = 0;
    virtual void fire_editor_timer(std::uint64_t id) = 0;
    virtual void fire_editor_fd(int fd) = 0;
    // The gestures and values the plug-in sent the host since the last call, as lines.
    [[nodiscard]] virtual std::vector<std::string> take_editor_messages() = 0;
    // Whether the plug-in asked for main-thread work (a callback, a restart) since the last call,
    // and that work; a restart re-activates, so the caller holds the audio meanwhile.
    [[nodiscard]] virtual bool main_thread_work_pending() = 0;
    virtual std::optional<LatencyChange> do_main_thread_work(bool& failed) = 0;
};

// The names of the bits set in `flags`, comma-separated, in the table's order.
template <typename Bits, std::size_t N>
[[nodiscard]] std::string flag_names(Bits flags, const std::pair<Bits, const char*> (&names)[N]) {
    std::string out;
    for (const auto& [bit, name] : names) {
        if ((flags & bit) == 0) continue;
        if (!out.empty()) out += ',';
        out += name;
    }
    return out;
}

// Opens a .clap module or a .vst3 bundle (by its suffix) and creates the plug-in named by `id`,
// or the first one. On failure returns null and says why in `error`.
[[nodiscard]] std::unique_ptr<PluginInstance> open_plugin(const std::string& path, const std::optional<std::string>& id,
                                                          std::string& error);

// The per-standard halves of open_plugin.
[[nodiscard]] std::unique_ptr<PluginInstance> open_clap_plugin(const std::string& path,
                                                               const std::optional<std::string>& id,
                                                               std::string& error);
[[nodiscard]] std::unique_ptr<PluginInstance> open_vst3_plugin(const std::string& path,
                                                               const std::optional<std::string>& id,
                                                               std::string& error);

}  // namespace kavri_host
