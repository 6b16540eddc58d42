// A minimal CLAP host for the fuzz targets: one plug-in instance made through the module's
// `clap_entry`, its factory and its init, activated and processing, driven only through the
// plug-in's own function tables as a host drives it. Main and audio thread are the one thread of
// the fuzzer, as in an offline render.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/src/clap/abi.h"
#include "framework/src/clap/clap_plugin.h"
#include "kavri/fuzz/fuzz_support.h"

extern "C" const framework::clap::PluginEntry clap_entry;

namespace kavri::fuzz {

namespace clap = framework::clap;

// An event list whose events each live in an allocation of exactly the size their header gives,
// so that a read past an event is a sanitizer report.
class ClapEvents {
public:
    void clear() noexcept { events_.clear(); }
    [[nodiscard]] std::size_t size() const noexcept { return events_.size(); }

    // The event's bytes, `size` of them (at least a header's), with a header of that size.
    template <typename Event>
    void add(const Event& event, std::uint32_t size = sizeof(Event)) {
        size = std::max<std::uint32_t>(size, sizeof(clap::EventHeader));
        auto bytes = std::make_unique<std::uint8_t[]>(size);
        std::memcpy(bytes.get(), &event, std::min<std::size_t>(size, sizeof(Event)));
        auto* header = reinterpret_cast<clap::EventHeader*>(bytes.get());
        header->size = size;
        events_.push_back(std::move(bytes));
    }

    [[nodiscard]] const clap::InputEvents* input() const noexcept { return &input_; }

private:
    std::vector<std::unique_ptr<std::uint8_t[]>> events_;
    const clap::InputEvents input_{
        const_cast<ClapEvents*>(this),
        [](const clap::InputEvents* list) {
            return static_cast<std::uint32_t>(static_cast<const ClapEvents*>(list->ctx)->events_.size());
        },
        [](const clap::InputEvents* list, std::uint32_t index) -> const clap::EventHeader* {
            const auto& events = static_cast<const ClapEvents*>(list->ctx)->events_;
            if (index >= events.size()) return nullptr;
            return reinterpret_cast<const clap::EventHeader*>(events[index].get());
        }};
};

inline clap::EventNote clap_note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity = 0.8) {
    clap::EventNote e{};
    e.header = {sizeof(e), time, clap::core_event_space, type, 0};
    e.note_id = -1;
    e.port_index = 0;
    e.channel = -1;
    e.key = key;
    e.velocity = velocity;
    return e;
}

class ClapInstance {
public:
    static constexpr std::uint32_t max_frames = 2048;
    // A block that outlasts a choke's 3 ms fade at the instance's 48 kHz.
    static constexpr std::uint32_t choke_frames = 160;

    explicit ClapInstance(double sample_rate = 48000.0) {
        if (!clap_entry.init("kavri-fuzz")) fail("clap_entry.init refused");
        const auto* factory =
            static_cast<const clap::PluginFactory*>(clap_entry.get_factory(clap::plugin_factory_id));
        if (factory == nullptr || factory->get_plugin_count(factory) != 1) fail("no plug-in factory");
        const clap::PluginDescriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
        plugin_ = factory->create_plugin(factory, &host_, descriptor->id);
        if (plugin_ == nullptr || !plugin_->init(plugin_)) fail("the plug-in was not created");
        params_ = static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
        state_ = static_cast<const clap::PluginState*>(plugin_->get_extension(plugin_, clap::ext_state));
        if (params_ == nullptr || state_ == nullptr) fail("no params or state extension");
        for (std::uint32_t i = 0, n = params_->count(plugin_); i < n; ++i) {
            clap::ParamInfo info{};
            if (!params_->get_info(plugin_, i, &info)) fail("params.get_info refused an index below the count");
            infos_.push_back(info);
        }
        if (!plugin_->activate(plugin_, sample_rate, 1, max_frames)) fail("activate refused");
        if (!plugin_->start_processing(plugin_)) fail("start_processing refused");
        left_.resize(max_frames);
        right_.resize(max_frames);
    }

    [[nodiscard]] const std::vector<clap::ParamInfo>& param_infos() const noexcept { return infos_; }

    // Every parameter's value as the host reads it, bit for bit.
    void fingerprint(std::vector<std::uint64_t>& into) const {
        into.clear();
        for (const clap::ParamInfo& info : infos_) {
            double value = 0.0;
            if (!params_->get_value(plugin_, info.id, &value)) fail("params.get_value refused a listed id");
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            into.push_back(bits);
        }
    }

    // state.save into `into`; false when the plug-in refused.
    bool save(std::string& into) {
        into.clear();
        const clap::OStream stream{&into, [](const clap::OStream* s, const void* buffer, std::uint64_t size) {
                                       static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buffer),
                                                                                 size);
                                       return static_cast<std::int64_t>(size);
                                   }};
        return state_->save(plugin_, &stream);
    }

    bool load(ChunkedBytes& bytes) {
        const clap::IStream stream{&bytes, [](const clap::IStream* s, void* buffer, std::uint64_t size) {
                                       return static_cast<std::int64_t>(
                                           static_cast<ChunkedBytes*>(s->ctx)->read(buffer, size));
                                   }};
        return state_->load(plugin_, &stream);
    }

    // A state as save wrote it, read whole.
    bool load(const std::string& saved) {
        std::string framed(1, '\0');  // no size bytes: whole reads
        framed += saved;
        ChunkedBytes bytes(reinterpret_cast<const std::uint8_t*>(framed.data()), framed.size());
        return load(bytes);
    }

    // One block through process; every sample is checked, the unwritten ones too (they start as
    // NaN).
    std::int32_t process(std::uint32_t frames, const ClapEvents& events, const clap::EventTransport* transport = nullptr) {
        frames = std::min(frames, max_frames);
        std::fill_n(left_.begin(), frames, std::numeric_limits<float>::quiet_NaN());
        std::fill_n(right_.begin(), frames, std::numeric_limits<float>::quiet_NaN());
        float* channels[2] = {left_.data(), right_.data()};
        clap::AudioBuffer out{channels, nullptr, 2, 0, 0};
        const clap::OutputEvents out_events{nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};
        clap::Process p{};
        p.steady_time = steady_time_;
        p.frames_count = frames;
        p.transport = transport;
        p.audio_outputs = &out;
        p.audio_outputs_count = 1;
        p.in_events = events.input();
        p.out_events = &out_events;
        const std::int32_t status = plugin_->process(plugin_, &p);
        if (status == clap::process_error) fail("process returned an error");
        steady_time_ += frames;
        check_output({left_.data(), frames});
        check_output({right_.data(), frames});
        return status;
    }

    // A note played for a block, then choked, then the chain cleared as a host's restart clears
    // it: the sound that the current values make, and nothing of it left for the next input.
    void play_and_clear() {
        events_.clear();
        events_.add(clap_note(clap::event_note_on, 0, 60));
        (void)process(256, events_);
        events_.clear();
        events_.add(clap_note(clap::event_note_choke, 0, -1));
        (void)process(choke_frames, events_);
        restart();
    }

    // stop and start processing: the plug-in resets its chain and controllers.
    void restart() {
        plugin_->stop_processing(plugin_);
        if (!plugin_->start_processing(plugin_)) fail("start_processing refused");
    }

    // Every parameter's smoother jumps to its value at the next block, as after a state load.
    void snap_smoothers() {
        framework::Plugin& inner = static_cast<clap::ClapPlugin*>(plugin_->plugin_data)->plugin();
        for (const auto& entry : inner.params().entries()) entry.param->snap_smoother();
    }

    // params.flush between blocks.
    void flush(const ClapEvents& events) {
        const clap::OutputEvents out_events{nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};
        params_->flush(plugin_, events.input(), &out_events);
    }

private:
    const clap::Host host_{
        clap::version,
        nullptr,
        "kavri-fuzz",
        "kavri",
        "",
        "0",
        [](const clap::Host*, const char* id) -> const void* {
            // A host log that drops every message, so that refused states do not flood the run.
            static const clap::HostLog log{[](const clap::Host*, std::int32_t, const char*) {}};
            return std::strcmp(id, clap::ext_log) == 0 ? &log : nullptr;
        },
        [](const clap::Host*) {},
        [](const clap::Host*) {},
        [](const clap::Host*) {},
    };
    const clap::Plugin* plugin_ = nullptr;
    const clap::PluginParams* params_ = nullptr;
    const clap::PluginState* state_ = nullptr;
    std::vector<clap::ParamInfo> infos_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::int64_t steady_time_ = 0;
    ClapEvents events_;
};

}  // namespace kavri::fuzz
