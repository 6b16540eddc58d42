/*
 * Drives a CLAP plug-in as a host would, from loading and describing it to blocks, state and
 * restarts, and notes breaches of the protocol as problems instead of stopping. The plug-in calls
 * back through host_, whose host_data leads to the instance. Calls that belong to the audio thread
 * go through audio_, which blocks the caller until they end. active_ and processing_ track the
 * life cycle: activate, then blocks, the first of which starts processing, then deactivate.
 * Restart and callback requests are kept as flags, which between_blocks acts on.
 */
#include "tools/kavri-host/clap_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <utility>

namespace kavri_host {

namespace clap = framework::clap;

// ---- EventList -----------------------------------------------------------------------------

void EventList::add(const clap::EventHeader& event) {
    // Offsets are kept, not pointers, because bytes_ may move to new memory as it grows. The size
    // is rounded up to a multiple of 8: an event of 20 bytes takes 24, one of 24 stays at 24.
    offsets_.push_back(bytes_.size());
    // Keep every event 8-byte aligned: the records hold doubles and pointers.
    const std::size_t padded = (event.size + 7) & ~std::size_t{7};
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&event);
    // Reads event.size bytes from the header's address, so the header must sit at the start of the
    // full record it describes. Passing a header copied out on its own would read past its end.
    bytes_.insert(bytes_.end(), raw, raw + event.size);
    bytes_.resize(offsets_.back() + padded);
}

void EventList::add_note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity,
                         std::int16_t channel) {
    clap::EventNote note{};
    // The size is that of the whole note, not of the header, since add copies by it and the
    // plug-in reads the record by it.
    note.header = {sizeof(note), time, clap::core_event_space, type, 0};
    // In CLAP -1 means that no note id is given, so a later note-off is matched by port, channel
    // and key.
    note.note_id = -1;
    note.port_index = 0;
    note.channel = channel;
    note.key = key;
    note.velocity = velocity;
    add(note.header);
}

void EventList::add_param_value(std::uint32_t time, clap::clap_id id, double value) {
    clap::EventParamValue event{};
    event.header = {sizeof(event), time, clap::core_event_space, clap::event_param_value, 0};
    event.param_id = id;
    // The -1 in note, port, channel and key is CLAP's wildcard: the value applies to the parameter
    // as a whole and not to a single voice.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add(event.header);
}

void EventList::add_midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    clap::EventMidi event{};
    event.header = {sizeof(event), time, clap::core_event_space, clap::event_midi, 0};
    event.port_index = 0;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    add(event.header);
}

// The pointer leads into bytes_ and holds until the next add. An index past the end gives null.
const clap::EventHeader* EventList::get(std::uint32_t index) const {
    if (index >= offsets_.size()) {
        return nullptr;
    }
    return reinterpret_cast<const clap::EventHeader*>(bytes_.data() + offsets_[index]);
}

// The view refers back to this list, so the list must stay alive and in place while the plug-in
// reads it. Events come out in the order they were added; CLAP wants them sorted by time, so
// callers have to add them that way.
const clap::InputEvents* EventList::input() {
    // Set again on each call, so a list that was copied or moved since the last call does not hand
    // out the address of the old one.
    input_.ctx = this;
    input_.size = [](const clap::InputEvents* list) { return static_cast<EventList*>(list->ctx)->size(); };
    input_.get = [](const clap::InputEvents* list, std::uint32_t index) {
        return static_cast<EventList*>(list->ctx)->get(index);
    };
    return &input_;
}

// ---- host extensions -----------------------------------------------------------------------

struct HostExtensions {
    static void log(const clap::Host* host, std::int32_t severity, const char* message) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        const std::string text = message != nullptr ? message : "(null)";
        // Just the two kinds of misbehaviour count as problems; messages of other severities are
        // dropped. A null message is replaced before it reaches the string, which could not be
        // built from it.
        if (severity == clap::log_plugin_misbehaving || severity == clap::log_host_misbehaving) {
            instance.problem("plug-in reported: " + text);
        }
    }
    static bool is_main_thread(const clap::Host* host) {
        return static_cast<ClapInstance*>(host->host_data)->on_main_thread();
    }
    static bool is_audio_thread(const clap::Host* host) {
        return static_cast<ClapInstance*>(host->host_data)->on_audio_thread();
    }
    static void params_rescan(const clap::Host* host, std::uint32_t) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (!instance.on_main_thread()) instance.problem("params.rescan called off the main thread");
        // A host may hold a lock around its load that its rescan takes too.
        if (instance.loading_) instance.problem("params.rescan called inside state.load");
    }
    static void params_clear(const clap::Host* host, clap::clap_id, std::uint32_t) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (!instance.on_main_thread()) instance.problem("params.clear called off the main thread");
    }
    static void params_request_flush(const clap::Host*) {}
    static void latency_changed(const clap::Host* host) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (!instance.on_main_thread()) instance.problem("latency.changed called off the main thread");
        // activate sets active_ after the plug-in's own activate has returned, so a change
        // announced from inside that call passes. One announced during a block, or from inside the
        // plug-in's deactivate, is a problem.
        if (instance.active_) instance.problem("latency.changed called while active");
    }
    static void state_mark_dirty(const clap::Host* host) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (!instance.on_main_thread()) instance.problem("state.mark_dirty called off the main thread");
    }

    // The editor's calls: every one belongs to the main thread.
    static void main_only(const clap::Host* host, const char* call) {
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (!instance.on_main_thread()) instance.problem(std::string(call) + " called off the main thread");
    }
    static bool register_timer(const clap::Host* host, std::uint32_t period_ms, clap::clap_id* id) {
        main_only(host, "timer_support.register_timer");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        // A period of zero would leave the timer permanently due, so it is refused, as is a call
        // with nowhere to put the id. Neither uses up a number.
        if (id == nullptr || period_ms == 0) return false;
        *id = instance.next_timer_++;
        instance.timers_.push_back({*id, period_ms});
        return true;
    }
    static bool unregister_timer(const clap::Host* host, clap::clap_id id) {
        main_only(host, "timer_support.unregister_timer");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        // Ids come from a rising counter, so one entry matches at most. Removing none means the
        // plug-in has lost track of its timers, for example by unregistering one twice, and that
        // is reported.
        if (std::erase_if(instance.timers_, [&](const auto& t) { return t.id == id; }) == 1) return true;
        instance.problem("timer_support.unregister_timer of a timer that is not registered");
        return false;
    }
    static bool register_fd(const clap::Host* host, int fd, std::uint32_t flags) {
        main_only(host, "posix_fd_support.register_fd");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        // A descriptor is listed once: a second registration is refused and leaves the first one's
        // flags alone. Changing the flags is the business of modify_fd.
        if (fd < 0 || std::any_of(instance.fds_.begin(), instance.fds_.end(), [&](auto& f) { return f.first == fd; }))
            return false;
        instance.fds_.emplace_back(fd, flags);
        return true;
    }
    static bool modify_fd(const clap::Host* host, int fd, std::uint32_t flags) {
        main_only(host, "posix_fd_support.modify_fd");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        for (auto& f : instance.fds_)
            if (f.first == fd) return f.second = flags, true;
        return false;
    }
    static bool unregister_fd(const clap::Host* host, int fd) {
        main_only(host, "posix_fd_support.unregister_fd");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        if (std::erase_if(instance.fds_, [&](const auto& f) { return f.first == fd; }) == 1) return true;
        instance.problem("posix_fd_support.unregister_fd of a descriptor that is not registered");
        return false;
    }
    static bool request_resize(const clap::Host* host, std::uint32_t width, std::uint32_t height) {
        main_only(host, "gui.request_resize");
        ClapInstance& instance = *static_cast<ClapInstance*>(host->host_data);
        // Without a handler the answer is false, which tells the plug-in that its window keeps its
        // size.
        return instance.resize_handler_ && instance.resize_handler_(static_cast<int>(width), static_cast<int>(height));
    }

    static constexpr clap::HostLog log_ext{log};
    // The entries are matched by position: hints changed, resize, show, hide, closed. Show and
    // hide requests are answered with false, as the host decides when the embedded editor is
    // visible.
    static constexpr clap::HostGui gui_ext{
        [](const clap::Host* h) { main_only(h, "gui.resize_hints_changed"); }, request_resize,
        [](const clap::Host*) { return false; }, [](const clap::Host*) { return false; },
        [](const clap::Host* h, bool) {
            static_cast<ClapInstance*>(h->host_data)->problem("gui.closed: an embedded editor has nothing to close");
        }};
    static constexpr clap::HostTimerSupport timer_ext{register_timer, unregister_timer};
    static constexpr clap::HostPosixFdSupport fd_ext{register_fd, modify_fd, unregister_fd};
    static constexpr clap::HostThreadCheck thread_check_ext{is_main_thread, is_audio_thread};
    static constexpr clap::HostParams params_ext{params_rescan, params_clear, params_request_flush};
    static constexpr clap::HostLatency latency_ext{latency_changed};
    static constexpr clap::HostState state_ext{state_mark_dirty};
};

ClapInstance& ClapInstance::self(const clap::Host* host) { return *static_cast<ClapInstance*>(host->host_data); }

// The names are compared by content, since the plug-in's strings live in its own module at other
// addresses. The tables are static, so the pointers stay valid for as long as the plug-in keeps
// them. Null tells it that the host lacks the extension.
const void* ClapInstance::host_get_extension(const clap::Host*, const char* id) {
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, clap::ext_log) == 0) return &HostExtensions::log_ext;
    if (std::strcmp(id, clap::ext_thread_check) == 0) return &HostExtensions::thread_check_ext;
    if (std::strcmp(id, clap::ext_params) == 0) return &HostExtensions::params_ext;
    if (std::strcmp(id, clap::ext_latency) == 0) return &HostExtensions::latency_ext;
    if (std::strcmp(id, clap::ext_state) == 0) return &HostExtensions::state_ext;
    if (std::strcmp(id, clap::ext_gui) == 0) return &HostExtensions::gui_ext;
    if (std::strcmp(id, clap::ext_timer_support) == 0) return &HostExtensions::timer_ext;
    if (std::strcmp(id, clap::ext_posix_fd_support) == 0) return &HostExtensions::fd_ext;
    return nullptr;
}

// CLAP lets a plug-in ask for this from any thread, even in the middle of a block, so the request
// is just an atomic flag here and the restart waits for between_blocks.
void ClapInstance::host_request_restart(const clap::Host* host) { self(host).restart_requested_.store(true); }
void ClapInstance::host_request_process(const clap::Host*) {}
void ClapInstance::host_request_callback(const clap::Host* host) { self(host).callback_requested_.store(true); }

// ---- ClapInstance ----------------------------------------------------------------------------

ClapInstance::ClapInstance(const clap::PluginFactory& factory, const std::string& plugin_id)
    : main_thread_(std::this_thread::get_id()) {
    host_.clap_version = clap::version;
    host_.host_data = this;
    host_.name = "kavri-host";
    host_.vendor = "Vantorell";
    host_.url = "";
    host_.version = "0.1.0";
    host_.get_extension = host_get_extension;
    host_.request_restart = host_request_restart;
    host_.request_process = host_request_process;
    host_.request_callback = host_request_callback;
    // host_ must be complete before this call, because the plug-in may ask for extensions while it
    // is created or initialised. It holds the address of host_ for life, so the instance must not
    // move.
    plugin_ = factory.create_plugin(&factory, &host_, plugin_id.c_str());
    if (plugin_ != nullptr && !plugin_->init(plugin_)) {
        problem("plugin.init failed");
        // CLAP wants a plug-in whose init failed to be destroyed all the same. The null then keeps
        // the destructor from destroying it a second time.
        plugin_->destroy(plugin_);
        plugin_ = nullptr;
    }
}

// Takes the steps in reverse: editor, processing, activation, plug-in. This body runs before the
// members are destroyed, so module_ still holds the library whose code is called here.
ClapInstance::~ClapInstance() {
    if (plugin_ == nullptr) return;
    close_editor();
    if (active_) deactivate();
    plugin_->destroy(plugin_);
}

void ClapInstance::problem(std::string what) {
    // Problems come from the main thread and the audio thread alike, through the host callbacks,
    // so the list has a lock of its own.
    std::lock_guard lock(problems_mutex_);
    problems_.push_back(std::move(what));
}

// Asks the plug-in afresh on each call. A parameter whose get_info fails is left out, so places in
// the result can differ from the plug-in's indexes; refer to a parameter by its id.
std::vector<ParamDescription> ClapInstance::params() const {
    std::vector<ParamDescription> out;
    const auto* ext = extension<clap::PluginParams>(clap::ext_params);
    if (ext == nullptr) return out;
    const std::uint32_t count = ext->count(plugin_);
    for (std::uint32_t i = 0; i < count; ++i) {
        ParamDescription description{};
        if (!ext->get_info(plugin_, i, &description.info)) continue;
        // The name and module are fixed arrays filled by the plug-in. Ending them here keeps later
        // string reads inside the array even if the plug-in filled it to the last byte.
        description.info.name[clap::name_size - 1] = '\0';
        description.info.module[clap::path_size - 1] = '\0';
        ext->get_value(plugin_, description.info.id, &description.value);
        out.push_back(description);
    }
    return out;
}

// Empty both when there is no params extension and when the plug-in declines the value. Longer
// texts are cut to 255 characters by the buffer and its forced ending.
std::optional<std::string> ClapInstance::value_text(clap::clap_id id, double value) const {
    const auto* ext = extension<clap::PluginParams>(clap::ext_params);
    char buffer[256] = {};
    if (ext == nullptr || !ext->value_to_text(plugin_, id, value, buffer, sizeof buffer)) return std::nullopt;
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
}

std::optional<double> ClapInstance::text_value(std::uint32_t id, const std::string& text) {
    const auto* ext = extension<clap::PluginParams>(clap::ext_params);
    double value = 0.0;
    if (ext == nullptr || !ext->text_to_value(plugin_, id, text.c_str(), &value)) return std::nullopt;
    return value;
}

namespace {

// Gathers what the plug-in sends during one process or flush call. The list holds the collector's
// own address, so the collector must stay where it was built.
struct OutputCollector {
    std::vector<std::vector<std::uint8_t>> events;
    clap::OutputEvents list{};

    OutputCollector() {
        list.ctx = this;
        list.try_push = [](const clap::OutputEvents* self, const clap::EventHeader* event) {
            // The size decides how many bytes are copied, and readers later cast the copy to a
            // header, so anything shorter than a header is refused.
            if (event == nullptr || event->size < sizeof(clap::EventHeader)) return false;
            const auto* raw = reinterpret_cast<const std::uint8_t*>(event);
            // Copied at once, because the plug-in's event need not outlive the call; it is often a
            // local variable.
            static_cast<OutputCollector*>(self->ctx)->events.emplace_back(raw, raw + event->size);
            return true;
        };
    }
};

}  // namespace

std::vector<std::vector<std::uint8_t>> ClapInstance::flush(EventList& events) {
    const auto* ext = extension<clap::PluginParams>(clap::ext_params);
    OutputCollector out;
    if (ext == nullptr) return {};
    // CLAP ties flush to the audio thread only while the plug-in is active and processing; before
    // that it belongs to the main thread, so it is called directly. The references in the job are
    // sound because run returns after the job has ended.
    if (processing_) {
        // While processing, flush belongs to the audio thread.
        audio_.run([&] { ext->flush(plugin_, events.input(), &out.list); });
    } else {
        ext->flush(plugin_, events.input(), &out.list);
    }
    collect_output(out.events);
    // collect_output above has taken its own copy for the editor's messages, so the events can be
    // moved out to the caller.
    return std::move(out.events);
}

// The rate and the block size are kept so that between_blocks can activate again with the same
// ones. Blocks may then hold from 1 up to max_frames frames, and the caller must not exceed that.
// On failure active_ is false.
bool ClapInstance::activate(double sample_rate, std::uint32_t max_frames) {
    if (active_) problem("host error: activate while active");
    sample_rate_ = sample_rate;
    max_frames_ = max_frames;
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames);
    return active_;
}

void ClapInstance::deactivate() {
    // stop_processing belongs to the audio thread and has to come before deactivate, which belongs
    // to the main thread. Clearing processing_ makes the next block after a new activation call
    // start_processing again.
    if (processing_) {
        audio_.run([&] { plugin_->stop_processing(plugin_); });
        processing_ = false;
    }
    plugin_->deactivate(plugin_);
    active_ = false;
}

std::int32_t ClapInstance::process_events(EventList& events, std::uint32_t frames, std::optional<double> tempo,
                                          std::vector<float>& left, std::vector<float>& right) {
    // Sized and zeroed before the plug-in gets pointers to them, so a block it leaves unwritten is
    // silence and not the last block's samples. Resizing either vector during the call would break
    // those pointers.
    left.assign(frames, 0.0F);
    right.assign(frames, 0.0F);
    float* channels[2] = {left.data(), right.data()};
    clap::AudioBuffer output{};
    output.data32 = channels;
    output.channel_count = 2;

    // Without a tempo the flags stay zero, so the plug-in sees a transport that is stopped and has
    // no tempo; with one it sees a playing transport.
    clap::EventTransport transport{};
    transport.header = {sizeof(transport), 0, clap::core_event_space, clap::event_transport, 0};
    if (tempo) {
        transport.flags = clap::transport_has_tempo | clap::transport_is_playing;
        transport.tempo = *tempo;
    }

    OutputCollector out;
    clap::Process process{};
    process.steady_time = steady_time_;
    process.frames_count = frames;
    process.transport = &transport;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = events.input();
    process.out_events = &out.list;

    std::int32_t status = clap::process_error;
    audio_.run([&] {
        // Processing starts with the first block after an activation, inside the same job, since
        // start_processing must also run on the audio thread.
        if (!processing_) {
            processing_ = plugin_->start_processing(plugin_);
            if (!processing_) problem("start_processing failed");
        }
        status = plugin_->process(plugin_, &process);
    });
    // The sample clock moves on whatever the status was: with blocks of 256 frames, each block's
    // steady_time is 256 above the one before. It is not reset by a restart.
    steady_time_ += frames;
    collect_output(out.events);
    return status;
}

// A plug-in without the extension counts as having no latency.
std::uint32_t ClapInstance::latency() {
    const auto* ext = extension<clap::PluginLatency>(clap::ext_latency);
    return ext != nullptr ? ext->get(plugin_) : 0;
}

// Reads and clears in one step, so a request that arrives just after is kept for the next call.
bool ClapInstance::take_restart_request() { return restart_requested_.exchange(false); }

void ClapInstance::pump_main_thread() {
    // The flag is cleared before the call, so a callback requested from within on_main_thread is
    // kept for the next pump instead of being wiped.
    if (callback_requested_.exchange(false)) plugin_->on_main_thread(plugin_);
}

namespace {

// Collects the state a plug-in saves. A chunk other than zero caps how much a single write
// accepts, to see whether the plug-in carries on after a short write: with a chunk of 7, a state
// of 20 bytes takes writes of 7, 7 and 6. Zero means no cap.
struct WriteStream {
    std::vector<std::uint8_t> bytes;
    std::size_t chunk = 0;
    clap::OStream stream{};

    WriteStream() {
        stream.ctx = this;
        stream.write = [](const clap::OStream* self, const void* buffer, std::uint64_t size) -> std::int64_t {
            auto& me = *static_cast<WriteStream*>(self->ctx);
            std::uint64_t n = size;
            if (me.chunk != 0) n = std::min<std::uint64_t>(n, me.chunk);
            const auto* raw = static_cast<const std::uint8_t*>(buffer);
            me.bytes.insert(me.bytes.end(), raw, raw + n);
            return static_cast<std::int64_t>(n);
        };
    }
};

// The counterpart for loading; bytes has to be set before the first read. With 10 bytes and a
// chunk of 4 the reads give 4, 4 and 2, and then 0, which tells the plug-in that the stream has
// ended.
struct ReadStream {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t position = 0;
    std::size_t chunk = 0;
    clap::IStream stream{};

    ReadStream() {
        stream.ctx = this;
        stream.read = [](const clap::IStream* self, void* buffer, std::uint64_t size) -> std::int64_t {
            auto& me = *static_cast<ReadStream*>(self->ctx);
            // position grows by no more than what is left, so it cannot pass the size and the
            // subtraction cannot wrap round.
            std::uint64_t n = std::min<std::uint64_t>(size, me.bytes->size() - me.position);
            if (me.chunk != 0) n = std::min<std::uint64_t>(n, me.chunk);
            // An empty file has no bytes to point at; copying nothing from nowhere is still undefined.
            if (n > 0) std::memcpy(buffer, me.bytes->data() + me.position, n);
            me.position += n;
            return static_cast<std::int64_t>(n);
        };
    }
};

}  // namespace

// No value means either that the extension is missing or that the save failed; a plug-in that
// saves nothing yet reports success gives an empty vector.
std::optional<std::vector<std::uint8_t>> ClapInstance::save_state(std::size_t chunk) {
    const auto* ext = extension<clap::PluginState>(clap::ext_state);
    if (ext == nullptr) return std::nullopt;
    WriteStream out;
    out.chunk = chunk;
    if (!ext->save(plugin_, &out.stream)) return std::nullopt;
    return std::move(out.bytes);
}

bool ClapInstance::load_state(const std::vector<std::uint8_t>& bytes, std::size_t chunk, std::string& why) {
    const auto* ext = extension<clap::PluginState>(clap::ext_state);
    if (ext == nullptr) {
        why = "the plug-in has no state extension";
        return false;
    }
    ReadStream in;
    in.bytes = &bytes;
    in.chunk = chunk;
    // Raised just around the call, so that params_rescan can tell whether it is being called from
    // inside the load.
    loading_ = true;
    const bool loaded = ext->load(plugin_, &in.stream);
    loading_ = false;
    if (loaded) return true;
    why = "state.load returned false";
    return false;
}

// ---- PluginInstance ----------------------------------------------------------------------------

namespace {

std::string param_flag_names(std::uint32_t flags) {
    static const std::pair<std::uint32_t, const char*> names[] = {
        {clap::param_is_stepped, "stepped"},
        {clap::param_is_periodic, "periodic"},
        {clap::param_is_hidden, "hidden"},
        {clap::param_is_readonly, "readonly"},
        {clap::param_is_bypass, "bypass"},
        {clap::param_is_automatable, "automatable"},
        {clap::param_is_modulatable, "modulatable"},
        {clap::param_requires_process, "requires_process"},
        {clap::param_is_enum, "enum"},
    };
    return flag_names(flags, names);
}

}  // namespace

// Loads the module and creates the plug-in with the given id, or the first one the factory
// describes when there is no id. On failure it returns null with the reason in error. The plug-in
// is created but not activated.
std::unique_ptr<PluginInstance> open_clap_plugin(const std::string& path, const std::optional<std::string>& id,
                                                 std::string& error) {
    std::unique_ptr<ClapModule> module = ClapModule::open(path, error);
    if (!module) return nullptr;
    const clap::PluginFactory& factory = *module->factory();
    const std::uint32_t count = factory.get_plugin_count(&factory);
    const clap::PluginDescriptor* descriptor = nullptr;
    for (std::uint32_t i = 0; i < count && descriptor == nullptr; ++i) {
        const clap::PluginDescriptor* d = factory.get_plugin_descriptor(&factory, i);
        // The loop ends at the first match, and indexes for which the factory gives no descriptor
        // are passed over.
        if (d != nullptr && (!id || *id == d->id)) descriptor = d;
    }
    if (descriptor == nullptr) {
        error = path + ": no matching plug-in in the factory";
        return nullptr;
    }
    // On the failed path below, instance is destroyed before module because it was declared later,
    // so the library outlasts the plug-in there too.
    auto instance = std::make_unique<ClapInstance>(factory, descriptor->id);
    if (!instance->ok()) {
        error = path + ": the factory did not create " + std::string(descriptor->id);
        return nullptr;
    }
    // The instance takes over the module because the plug-in's code and the descriptor both live
    // in it; unloading it earlier would leave both pointers dangling.
    instance->module_ = std::move(module);
    instance->descriptor_ = descriptor;
    return instance;
}

nlohmann::ordered_json ClapInstance::describe() {
    // Id, name, vendor and version are taken as they are and must not be null, while the optional
    // strings below become empty when they are.
    const clap::PluginDescriptor& d = *descriptor_;
    nlohmann::ordered_json out;
    out["id"] = d.id;
    out["name"] = d.name;
    out["vendor"] = d.vendor;
    out["version"] = d.version;
    out["description"] = d.description != nullptr ? d.description : "";
    out["url"] = d.url != nullptr ? d.url : "";
    out["manual_url"] = d.manual_url != nullptr ? d.manual_url : "";
    out["support_url"] = d.support_url != nullptr ? d.support_url : "";
    nlohmann::json features = nlohmann::json::array();
    // The list ends with a null entry; the first test covers a plug-in that has no list at all.
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f) features.push_back(*f);
    out["features"] = features;

    nlohmann::json audio_ports = nlohmann::json::array();
    if (const auto* ports = extension<clap::PluginAudioPorts>(clap::ext_audio_ports)) {
        // Inputs come first and then outputs, each with indexes from zero, so an index alone does
        // not name a port; the input field tells them apart.
        for (const bool input : {true, false}) {
            const std::uint32_t count = ports->count(plugin_, input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap::AudioPortInfo info{};
                if (!ports->get(plugin_, i, input, &info)) continue;
                info.name[clap::name_size - 1] = '\0';
                audio_ports.push_back({{"input", input},
                                       {"id", info.id},
                                       {"name", info.name},
                                       {"channels", info.channel_count},
                                       {"flags", info.flags},
                                       {"type", info.port_type != nullptr ? info.port_type : ""}});
            }
        }
    }
    out["audio_ports"] = audio_ports;
    nlohmann::json note_ports = nlohmann::json::array();
    if (const auto* ports = extension<clap::PluginNotePorts>(clap::ext_note_ports)) {
        for (const bool input : {true, false}) {
            const std::uint32_t count = ports->count(plugin_, input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap::NotePortInfo info{};
                if (!ports->get(plugin_, i, input, &info)) continue;
                info.name[clap::name_size - 1] = '\0';
                note_ports.push_back({{"input", input},
                                      {"id", info.id},
                                      {"name", info.name},
                                      {"dialects", info.supported_dialects},
                                      {"preferred", info.preferred_dialect}});
            }
        }
    }
    out["note_ports"] = note_ports;
    out["latency"] = latency();

    nlohmann::json list = nlohmann::json::array();
    for (const ParamDescription& p : params()) {
        // Minimum, maximum, default and value are in the parameter's own units, not normalised.
        // The text is empty when the plug-in cannot write the value out.
        list.push_back({{"id", p.info.id},
                        {"name", p.info.name},
                        {"module", p.info.module},
                        {"flags", param_flag_names(p.info.flags)},
                        {"min", p.info.min_value},
                        {"max", p.info.max_value},
                        {"default", p.info.default_value},
                        {"value", p.value},
                        {"text", value_text(p.info.id, p.value).value_or("")}});
    }
    out["params"] = list;
    return out;
}

// Needs an object as describe builds it: a missing key or a value of another type makes the JSON
// library throw.
void ClapInstance::print_description(const nlohmann::ordered_json& d) {
    std::cout << d["name"].get<std::string>() << ' ' << d["version"].get<std::string>() << " ("
              << d["id"].get<std::string>() << ") by " << d["vendor"].get<std::string>() << '\n';
    std::cout << d["description"].get<std::string>() << '\n';
    std::cout << "features: " << d["features"].dump() << "\naudio ports: " << d["audio_ports"].dump()
              << "\nnote ports: " << d["note_ports"].dump() << '\n';
    // Printing moves from cout to printf here. The order holds because the two are synchronised by
    // default; turning that off could mix up the lines.
    std::printf("%-5s %-11s %-24s %-32s %-36s %9s %9s %9s  %s\n", "#", "number", "name", "module", "flags", "min",
                "max", "default", "text");
    std::size_t index = 0;
    for (const auto& p : d["params"]) {
        // The first column is the place in this list, which skips parameters whose info could not
        // be read; the number beside it is the id to use. The widths are minimums, so a long name
        // shifts its row and is not cut.
        std::printf("%-5zu %-11u %-24s %-32s %-36s %9g %9g %9g  %s\n", index++, p["id"].get<std::uint32_t>(),
                    p["name"].get<std::string>().c_str(), p["module"].get<std::string>().c_str(),
                    p["flags"].get<std::string>().c_str(), p["min"].get<double>(), p["max"].get<double>(),
                    p["default"].get<double>(), p["text"].get<std::string>().c_str());
    }
}

std::vector<ParamName> ClapInstance::param_names() {
    std::vector<ParamName> out;
    for (const ParamDescription& p : params()) out.push_back({p.info.id, p.info.name});
    return out;
}

void ClapInstance::set_values(const std::vector<std::pair<std::uint32_t, double>>& values) {
    // With nothing to set, the plug-in is not called at all.
    if (values.empty()) return;
    // Through params.flush, as a host does before activation.
    EventList events;
    // They share time 0, so they take effect in the order given, and of two values for the same id
    // the later one stands.
    for (const auto& [id, value] : values) events.add_param_value(0, id, value);
    flush(events);
}

// Maps 0 to 1 straight onto the parameter's range: 0.5 between 20 and 20000 gives 10010. A stepped
// one is rounded, halves away from zero, so 0.5 between 0 and 7 gives 3.5 and then 4. Values
// outside 0 to 1 are not clamped, and an unknown id gives the input back.
double ClapInstance::value_of_normalized(std::uint32_t id, double normalized) {
    for (const ParamDescription& p : params()) {
        if (p.info.id != id) continue;
        const double value = p.info.min_value + normalized * (p.info.max_value - p.info.min_value);
        return (p.info.flags & clap::param_is_stepped) != 0 ? std::round(value) : value;
    }
    return normalized;
}

// Turns the host's neutral events into CLAP records, in the order given, and runs one block.
// Parameter values must already be in the plug-in's own units, as value_of_normalized returns
// them. False means that the plug-in returned process_error.
bool ClapInstance::process(const std::vector<HostEvent>& events, std::uint32_t frames, std::optional<double> tempo,
                           std::vector<float>& left, std::vector<float>& right) {
    EventList list;
    for (const HostEvent& e : events) {
        switch (e.kind) {
        case HostEvent::Kind::param: list.add_param_value(e.time, e.param, e.value); break;
        case HostEvent::Kind::midi: list.add_midi(e.time, e.status, e.data1, e.data2); break;
        case HostEvent::Kind::note_on: list.add_note(clap::event_note_on, e.time, e.key, e.velocity, e.channel); break;
        case HostEvent::Kind::note_off:
            list.add_note(clap::event_note_off, e.time, e.key, e.velocity, e.channel);
            break;
        case HostEvent::Kind::note_choke:
            list.add_note(clap::event_note_choke, e.time, e.key, e.velocity, e.channel);
            break;
        }
    }
    return process_events(list, frames, tempo, left, right) != clap::process_error;
}

// Must not overlap a block, since it may deactivate the plug-in; AudioDriver's hold and release
// give such a gap. It returns a value just when a restart took place, even if the latency came out
// the same.
std::optional<LatencyChange> ClapInstance::between_blocks(bool& failed) {
    // Comes before the restart check, so a restart that the plug-in asks for in its callback is
    // carried out in this same pass.
    pump_main_thread();
    if (!take_restart_request()) return std::nullopt;
    // Read before deactivating, because the plug-in may take up its new latency while it is
    // activated again.
    const std::uint32_t before = latency();
    deactivate();
    if (!activate(sample_rate_, max_frames_)) {
        // Set on failure and not cleared on success, so the caller has to start with false. The
        // plug-in is left inactive.
        failed = true;
        return std::nullopt;
    }
    return LatencyChange{before, latency(), ""};
}

}  // namespace kavri_host
