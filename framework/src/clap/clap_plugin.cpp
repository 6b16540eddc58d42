/*
 * Implements a C function table for the host on top of a C++ plug-in object. Main-thread calls
 * look up host extensions, activate the plug-in and save or load state; the audio thread's process
 * sorts the input events, cuts the block at parameter changes and hands the pieces to the
 * splitter. The two sides share atomics: process or a state load leaves a mark and requests a
 * callback, and on_main_thread picks it up later. Init has to run before the rest, since it
 * fetches the host extensions, creates the editor wrapper and reserves the sort buffer.
 */
#include "framework/src/clap/clap_plugin.h"

#include "framework/src/clap/clap_log_sink.h"
#include "framework/src/clap/event_translation.h"
#include "framework/src/clap/param_values.h"
#include "framework/src/log/log.h"
#include "framework/src/plugin/denormals.h"
#include "framework/src/plugin/exception_barrier.h"
#include "framework/src/state/state_stream.h"
#include "framework/src/util/copy_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace framework::clap {
namespace {

constexpr std::string_view log_target = "framework::clap";
// Events beyond this in one block are applied in the order the host gave them, unsorted.
constexpr std::size_t max_sorted_events = 16384;
// Note events gathered for one stretch between parameter changes.
constexpr std::size_t max_notes_per_stretch = 8192;

using util::copy_text;

// Tests space and type only; apply_param_event checks the size before it reads the payload.
bool is_param_event(const EventHeader& event) {
    return event.space_id == core_event_space && (event.type == event_param_value || event.type == event_param_mod);
}

}  // namespace

// The table takes plain C function pointers, which cannot carry an object, so the lambdas capture
// nothing and find the instance through plugin_data. The plug-in must not be null, as the GUI
// context and the splitter are built from it here. Host and descriptor are kept by reference and
// pointer, so both must outlive this object.
ClapPlugin::ClapPlugin(const Host& host, const PluginDescriptor& descriptor, std::unique_ptr<framework::Plugin> plugin)
    : host_(host),
      plugin_(std::move(plugin)),
      gui_context_(
          plugin_->params(), [this] { gestures_queued(); }, [this] { hidden_param_changed(); }),
      editor_factory_(plugin_->editor()),
      splitter_(*plugin_, latency_, max_notes_per_stretch) {
    clap_.desc = &descriptor;
    clap_.plugin_data = this;
    // Main thread.
    clap_.init = [](const Plugin* p) { return guarded("plugin.init", false, [&] { return self(p).init(); }); };
    // Main thread.
    clap_.destroy = [](const Plugin* p) { delete &self(p); };
    // Main thread.
    clap_.activate = [](const Plugin* p, double rate, std::uint32_t, std::uint32_t max_frames) {
        return guarded("plugin.activate", false, [&] { return self(p).activate(rate, max_frames); });
    };
    // Main thread.
    clap_.deactivate = [](const Plugin* p) { guarded_void("plugin.deactivate", [&] { self(p).deactivate(); }); };
    // Audio thread.
    clap_.start_processing = [](const Plugin* p) {
        return guarded_realtime(false, [&] { return self(p).start_processing(); });
    };
    // Audio thread.
    clap_.stop_processing = [](const Plugin* p) { self(p).processing_.store(false, std::memory_order_release); };
    // Audio thread.
    clap_.reset = [](const Plugin* p) { (void)guarded_realtime(false, [&] { return self(p).reset(), true; }); };
    // Audio thread.
    clap_.process = [](const Plugin* p, const Process* process) {
        // Checked outside the guard because the lambda below dereferences the pointer.
        if (process == nullptr) return std::int32_t{process_error};
        return guarded_realtime(std::int32_t{process_error}, [&] { return self(p).process(*process); });
    };
    // Any thread.
    clap_.get_extension = [](const Plugin* p, const char* id) {
        return guarded("plugin.get_extension", static_cast<const void*>(nullptr),
                       [&] { return self(p).extension(id); });
    };
    // Main thread.
    clap_.on_main_thread = [](const Plugin* p) {
        guarded_void("plugin.on_main_thread", [&] { self(p).on_main_thread(); });
    };
}

// Destroys the editor wrapper first, while the plug-in, the GUI context and the host reference it
// was built with are still there.
ClapPlugin::~ClapPlugin() {
    // The host's log dies with the host's view of us; fall back to standard error.
    guarded_void("plugin.destroy", [this] {
        // A host that forgot gui.destroy still gets its timer and descriptor back.
        gui_.reset();
        // The sink is shared by the whole process, and another instance may have installed its own
        // since. Replacing it only when it is still ours leaves that one in place, while ours,
        // which refers to this host, does not stay behind.
        if (log_sink_ != nullptr && log::sink() == log_sink_) log::set_sink(log::make_stderr_sink());
    });
}

// ---- main thread ---------------------------------------------------------------------------

bool ClapPlugin::init() {
    const auto host_extension = [this](const char* id) {
        return host_.get_extension != nullptr ? host_.get_extension(&host_, id) : nullptr;
    };
    // CLAP forbids asking for host extensions before init, so they are fetched here and not in the
    // constructor. An extension that the host lacks stays null, which is why the callers test
    // these pointers before use.
    host_params_ext_ = static_cast<const HostParams*>(host_extension(ext_params));
    host_latency_ = static_cast<const HostLatency*>(host_extension(ext_latency));
    host_state_ = static_cast<const HostState*>(host_extension(ext_state));
    host_thread_check_ = static_cast<const HostThreadCheck*>(host_extension(ext_thread_check));
    host_log_ = static_cast<const HostLog*>(host_extension(ext_log));
    if (host_log_ != nullptr && host_log_->log != nullptr) {
        // Kept in a member as well as handed to the log, so that the destructor can tell whether
        // the current sink is still this one.
        log_sink_ = std::make_shared<ClapLogSink>(host_, *host_log_);
        log::set_sink(log_sink_);
    }
    // Without an editor gui_ stays null, and extension then offers no GUI, timer or descriptor
    // support.
    if (editor_factory_ != nullptr) gui_ = std::make_unique<ClapGui>(host_, editor_factory_, gui_context_);
    // Reserved on the main thread so that process can fill the vector without allocating. Its
    // capacity is also the limit that process compares the event count with.
    order_.reserve(max_sorted_events);
    return true;
}

// Only logs: the call that was made goes on whatever the answer, and a host without the
// thread-check extension gets no warning.
void ClapPlugin::warn_unless_main_thread(const char* call) const {
    if (host_thread_check_ != nullptr && !host_thread_check_->is_main_thread(&host_)) {
        log::warn(log_target, "{} called off the main thread", call);
    }
}

// Refuses a rate that is not finite or not above zero before the plug-in sees it. A failure
// returns before the latency is told and before active_ is set.
bool ClapPlugin::activate(double sample_rate, std::uint32_t) {
    warn_unless_main_thread("activate");
    if (!std::isfinite(sample_rate) || sample_rate <= 0.0) return false;
    if (!activate_at(*plugin_, static_cast<float>(sample_rate))) return false;
    (void)latency_.take_changed();
    // CLAP lets a plug-in tell a new latency only while it is being activated.
    if (latency_.current() != reported_latency_) {
        // Stored before the host is told, because the host may answer by reading the latency
        // extension, which returns this member.
        reported_latency_ = latency_.current();
        if (host_latency_ != nullptr && host_latency_->changed != nullptr) host_latency_->changed(&host_);
    }
    // Set last, so that on_main_thread asks for a restart only once activation has succeeded.
    active_.store(true, std::memory_order_release);
    return true;
}

void ClapPlugin::deactivate() {
    warn_unless_main_thread("deactivate");
    active_.store(false, std::memory_order_release);
}

void ClapPlugin::on_main_thread() {
    // A latency change recorded by process: an active plug-in asks for a restart, and the next
    // activate reports the new value. An inactive one waits for that activate anyway.
    if (latency_.current() != reported_latency_ && active_.load(std::memory_order_acquire) &&
        host_.request_restart != nullptr) {
        host_.request_restart(&host_);
    }
    // The exchange comes first in the condition, so the mark is cleared even when the host cannot
    // be told. Clearing it before mark_dirty means that a change arriving meanwhile sets it again
    // and requests another callback.
    if (dirty_pending_.exchange(false, std::memory_order_acq_rel) && host_state_ != nullptr &&
        host_state_->mark_dirty != nullptr) {
        host_state_->mark_dirty(&host_);
    }
    // The pointers need no test here: load sets this mark only after finding both the extension
    // and its rescan function.
    if (rescan_pending_.exchange(false, std::memory_order_acq_rel)) host_params_ext_->rescan(&host_, param_rescan_values);
}

void ClapPlugin::gestures_queued() {
    // The host must flush (or process) for our gestures to reach it; CLAP forbids asking from the
    // audio thread, and a host that is processing simply takes them with its next block.
    if (host_params_ext_ != nullptr && host_params_ext_->request_flush != nullptr && !on_audio_thread()) {
        host_params_ext_->request_flush(&host_);
    }
}

void ClapPlugin::hidden_param_changed() {
    // Hosts need not record a hidden parameter's value events, so say that the project changed.
    if (host_state_ == nullptr || host_state_->mark_dirty == nullptr) return;
    // On the main thread the host can be told at once. Elsewhere the change is left as a mark, and
    // since exchange returns the old value, only the first of several changes requests a callback:
    // three changes before on_main_thread runs give one request and one mark_dirty.
    if (on_main_thread_now()) {
        host_state_->mark_dirty(&host_);
    } else if (!dirty_pending_.exchange(true, std::memory_order_acq_rel) && host_.request_callback != nullptr) {
        host_.request_callback(&host_);
    }
}

bool ClapPlugin::on_audio_thread() const noexcept {
    if (host_thread_check_ != nullptr && host_thread_check_->is_audio_thread != nullptr) {
        return host_thread_check_->is_audio_thread(&host_);
    }
    // Before any processing the stored id is the default one, which belongs to no running thread,
    // so the answer is false.
    return std::this_thread::get_id() == audio_thread_.load(std::memory_order_acquire);
}

bool ClapPlugin::on_main_thread_now() const noexcept {
    if (host_thread_check_ != nullptr && host_thread_check_->is_main_thread != nullptr) {
        return host_thread_check_->is_main_thread(&host_);
    }
    // With no host answer, a thread that is not the audio thread counts as the main one.
    return !on_audio_thread();
}

// ---- audio thread --------------------------------------------------------------------------

bool ClapPlugin::start_processing() {
    // Stored before reset, so that on_audio_thread already answers correctly if the plug-in's
    // reset leads back to it.
    audio_thread_.store(std::this_thread::get_id(), std::memory_order_release);
    reset();
    processing_.store(true, std::memory_order_release);
    return true;
}

// Clears the plug-in's running state with denormals flushed, as in process. Reached from the
// host's reset call and from start_processing.
void ClapPlugin::reset() {
    const ScopedFlushDenormals flush_denormals;
    plugin_->reset();
}

// Sets the base value for a value event and a separate offset for a modulation event, so
// modulation never overwrites the base that get_value reports. An event too short for its type, an
// unknown parameter id or a number that is not finite changes nothing. Each size is checked before
// the cast, since the payload lies beyond the header.
void ClapPlugin::apply_param_event(const EventHeader& event) noexcept {
    if (event.type == event_param_value && event.size >= sizeof(EventParamValue)) {
        const auto& value = reinterpret_cast<const EventParamValue&>(event);
        params::Param* param = plugin_->params().param_by_number(value.param_id);
        if (param == nullptr) return;
        if (const auto normalized = normalized_from_clap_value(*param, value.value)) {
            param->set_normalized_value(*normalized);
        }
    } else if (event.type == event_param_mod && event.size >= sizeof(EventParamMod)) {
        const auto& mod = reinterpret_cast<const EventParamMod&>(event);
        params::Param* param = plugin_->params().param_by_number(mod.param_id);
        if (param == nullptr) return;
        if (const auto offset = normalized_offset_from_clap_amount(*param, mod.amount)) {
            param->set_modulation_offset(*offset);
        }
    }
}

// Drains the GUI context's queue into the host's output list, in queue order, so a begin queued
// before its values and end also reaches the host before them.
void ClapPlugin::send_gestures(const OutputEvents* out) noexcept {
    while (const auto gesture = gui_context_.next_event()) {
        // Goes on rather than stopping, so the queue is emptied even with nowhere to send;
        // otherwise old gestures would turn up in a later block.
        if (out == nullptr || out->try_push == nullptr) continue;
        if (gesture->kind == GestureEvent::Kind::value) {
            const params::Param* param = plugin_->params().param_by_number(gesture->number);
            if (param == nullptr) continue;
            EventParamValue event{};
            // The header fields are size, time, space, type and flags. The time is 0, so gestures
            // are reported at the start of the block.
            event.header = {sizeof(event), 0, core_event_space, event_param_value, 0};
            event.param_id = gesture->number;
            // In CLAP -1 is the wildcard for note, port, channel and key: the value applies to the
            // parameter as a whole, not to one voice.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            // The queue holds normalised values while the host expects steps for a stepped
            // parameter: 0.5 with 4 steps is sent as 2.
            event.value = clap_value_of(*param, gesture->normalized);
            out->try_push(out, &event.header);
        } else {
            EventParamGesture event{};
            const auto type =
                gesture->kind == GestureEvent::Kind::begin ? event_param_gesture_begin : event_param_gesture_end;
            event.header = {sizeof(event), 0, core_event_space, type, 0};
            event.param_id = gesture->number;
            out->try_push(out, &event.header);
        }
    }
}

// Exchanges parameters without rendering audio. Event times are ignored and the events are applied
// in the host's order, so the last value for a parameter wins; events of other kinds are skipped.
void ClapPlugin::flush(const InputEvents* in, const OutputEvents* out) noexcept {
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const EventHeader* event = in->get(in, i);
            if (event != nullptr && is_param_event(*event)) apply_param_event(*event);
        }
    }
    send_gestures(out);
}

// Renders one block: order the events, open the block in the splitter, feed it events in time
// order, finish it, then send what the editor queued. Missing event lists, transport or output
// buffers are tolerated.
std::int32_t ClapPlugin::process(const Process& process) {
    const ScopedFlushDenormals flush_denormals;
    // Stored again for every block, because a host may move processing from one thread to another.
    audio_thread_.store(std::this_thread::get_id(), std::memory_order_release);
    const std::uint32_t frames = process.frames_count;
    std::optional<double> tempo;
    if (process.transport != nullptr) tempo = transport_tempo(*process.transport);

    // The events in time order; a host that sends more than we can sort keeps its own order.
    const InputEvents* in = process.in_events;
    // Stays 0 when there is no usable list, so neither loop below touches the pointer.
    const std::uint32_t count = (in != nullptr && in->size != nullptr && in->get != nullptr) ? in->size(in) : 0;
    order_.clear();
    // Within the reserved capacity push_back cannot allocate, which would be unfit for the audio
    // thread.
    const bool sorted = count <= order_.capacity();
    if (sorted) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const EventHeader* event = in->get(in, i);
            // A null event still gets an entry, so that order_ holds exactly count entries for the
            // loop below, which then skips it.
            order_.push_back({event != nullptr ? event->time : 0, i});
        }
        // Ties keep the host's order through the index; std::stable_sort would allocate here.
        std::sort(order_.begin(), order_.end());
    }

    std::span<float* const> channels;
    if (process.audio_outputs_count > 0 && process.audio_outputs != nullptr &&
        process.audio_outputs[0].data32 != nullptr) {
        // Only the first output port's 32-bit buffers are used, matching the single port that
        // audio_ports_ext declares. Otherwise the span stays empty.
        channels = {process.audio_outputs[0].data32, process.audio_outputs[0].channel_count};
    }
    splitter_.begin(channels, frames, tempo);
    for (std::uint32_t k = 0; k < count; ++k) {
        const EventHeader* event = in->get(in, sorted ? order_[k].second : k);
        if (event == nullptr || event->size < sizeof(EventHeader)) continue;
        // A late event moves to the last sample: time 70 in a block of 64 frames becomes 63. The
        // zero test keeps frames - 1 from wrapping around.
        const std::uint32_t time = frames == 0 ? 0 : std::min(event->time, frames - 1);
        if (is_param_event(*event)) {
            // The split must come before the change, so that the samples ahead of it keep the old
            // value. With an event at sample 20, samples 0 to 19 are rendered without it.
            splitter_.split_at(time);
            apply_param_event(*event);
        } else if (event->space_id == core_event_space && event->type == event_transport &&
                   event->size >= sizeof(EventTransport)) {
            if (const auto t = transport_tempo(reinterpret_cast<const EventTransport&>(*event))) {
                splitter_.set_tempo(t);
            }
        } else if (const auto note = translate_note_event(*event, frames)) {
            (void)splitter_.add_note(*note);
        }
    }
    splitter_.finish();

    send_gestures(process.out_events);
    // Taking the mark clears it, so one latency change gives one request. The restart itself is
    // asked for in on_main_thread.
    if (latency_.take_changed() && host_.request_callback != nullptr) host_.request_callback(&host_);
    return process_continue;
}

// ---- state ---------------------------------------------------------------------------------

bool ClapPlugin::save(const OStream& stream) {
    warn_unless_main_thread("state.save");
    if (stream.write == nullptr) return false;
    const std::string json = plugin_->save_state();
    // The stream is a C struct whose function wants the struct itself as first argument; the
    // lambda binds it, so the state code sees a plain callable.
    return state::write_clap_state(
        json, [&stream](const void* buffer, std::uint64_t size) { return stream.write(&stream, buffer, size); });
}

bool ClapPlugin::load(const IStream& stream) {
    warn_unless_main_thread("state.load");
    if (stream.read == nullptr) return false;
    state::StateText text = state::read_clap_state(
        [&stream](void* buffer, std::uint64_t size) { return stream.read(&stream, buffer, size); });
    if (!text.json) {
        log::warn(log_target, "state not loaded: {}", text.error);
        return false;
    }
    // The text is moved into the plug-in and must not be used after this call, whether or not it
    // is accepted.
    if (!plugin_->restore_state(std::move(*text.json))) {
        log::warn(log_target, "state not loaded: the plug-in refused it");
        return false;
    }
    // Every value may have changed; a failed restore changed none and says nothing. Told once the
    // load has returned, as every notice that a host's call gives rise to.
    if (host_params_ext_ != nullptr && host_params_ext_->rescan != nullptr && host_.request_callback != nullptr) {
        // Set before the callback is requested; in the other order the callback could run, find no
        // mark and leave the host with the old values.
        rescan_pending_.store(true, std::memory_order_release);
        host_.request_callback(&host_);
    }
    return true;
}

// ---- extensions ----------------------------------------------------------------------------

// Every extension function runs on the main thread, except params.flush while the plug-in is
// active (then on the audio thread).

const PluginAudioPorts ClapPlugin::audio_ports_ext{
    [](const Plugin*, bool is_input) -> std::uint32_t { return is_input ? 0 : 1; },
    [](const Plugin*, std::uint32_t index, bool is_input, AudioPortInfo* info) {
        if (is_input || index != 0 || info == nullptr) return false;
        *info = {};
        info->id = 0;
        copy_text(info->name, sizeof info->name, "Output");
        info->flags = audio_port_is_main;
        info->channel_count = 2;
        info->port_type = port_stereo;
        // There is no input port whose buffer this output could share.
        info->in_place_pair = invalid_id;
        return true;
    }};

const PluginNotePorts ClapPlugin::note_ports_ext{
    [](const Plugin*, bool is_input) -> std::uint32_t { return is_input ? 1 : 0; },
    [](const Plugin*, std::uint32_t index, bool is_input, NotePortInfo* info) {
        if (!is_input || index != 0 || info == nullptr) return false;
        *info = {};
        info->id = 0;
        // These are the two forms that translate_note_event understands, so the list and that
        // function must change together.
        info->supported_dialects = note_dialect_clap | note_dialect_midi;
        info->preferred_dialect = note_dialect_clap;
        copy_text(info->name, sizeof info->name, "Note Input");
        return true;
    }};

const PluginParams ClapPlugin::params_ext{
    [](const Plugin* p) {
        return guarded("params.count", std::uint32_t{0},
                       [&] { return static_cast<std::uint32_t>(self(p).plugin_->params().size()); });
    },
    [](const Plugin* p, std::uint32_t index, ParamInfo* info) {
        return guarded("params.get_info", false, [&] {
            const param_map::HostParamInfo* facts = self(p).plugin_->params().info(index);
            if (facts == nullptr || info == nullptr) return false;
            *info = {};
            // The index serves only to enumerate. The other parameter calls and the events look a
            // parameter up by this number.
            info->id = facts->number;
            std::uint32_t flags = facts->stepped ? param_is_stepped : 0u;
            // Hidden wins over automatable: such a parameter is shown as read-only and gets
            // neither automation nor modulation, even if its facts call it automatable.
            if (facts->hidden) {
                flags |= param_is_hidden | param_is_readonly;
            } else if (facts->automatable) {
                flags |= param_is_automatable | param_is_modulatable;
            }
            info->flags = flags;
            // No cookie is needed, as apply_param_event finds the parameter by its id.
            info->cookie = nullptr;
            copy_text(info->name, sizeof info->name, facts->name);
            copy_text(info->module, sizeof info->module, facts->group);
            info->min_value = facts->clap_min;
            info->max_value = facts->clap_max;
            info->default_value = facts->clap_default;
            return true;
        });
    },
    [](const Plugin* p, clap_id id, double* value) {
        return guarded("params.get_value", false, [&] {
            // Reports the base value without the modulation offset, so that the host does not take
            // its own modulation for a change of the parameter.
            const params::Param* param = self(p).plugin_->params().param_by_number(id);
            if (param == nullptr || value == nullptr) return false;
            *value = clap_value_of(*param, param->unmodulated_normalized_value());
            return true;
        });
    },
    [](const Plugin* p, clap_id id, double value, char* buffer, std::uint32_t capacity) {
        return guarded("params.value_to_text", false, [&] {
            const params::Param* param = self(p).plugin_->params().param_by_number(id);
            if (param == nullptr || buffer == nullptr || capacity == 0) return false;
            // Uses the same conversion as a value event, so a number beyond the range gives the
            // text of the nearest end, and one that is not finite fails.
            const auto normalized = normalized_from_clap_value(*param, value);
            if (!normalized) return false;
            copy_text(buffer, capacity, param->normalized_value_to_string(static_cast<float>(*normalized), true));
            return true;
        });
    },
    [](const Plugin* p, clap_id id, const char* text, double* value) {
        return guarded("params.text_to_value", false, [&] {
            const params::Param* param = self(p).plugin_->params().param_by_number(id);
            if (param == nullptr || text == nullptr || value == nullptr) return false;
            const auto normalized = param->string_to_normalized_value(text);
            if (!normalized) return false;
            *value = clap_value_of(*param, *normalized);
            return true;
        });
    },
    [](const Plugin* p, const InputEvents* in, const OutputEvents* out) { self(p).flush(in, out); },
};

const PluginState ClapPlugin::state_ext{
    [](const Plugin* p, const OStream* stream) {
        return guarded("state.save", false, [&] { return stream != nullptr && self(p).save(*stream); });
    },
    [](const Plugin* p, const IStream* stream) {
        return guarded("state.load", false, [&] { return stream != nullptr && self(p).load(*stream); });
    },
};

// Returns the latency last settled by activate, not the current one, so a change made while
// processing stays unseen until the restart.
const PluginLatency ClapPlugin::latency_ext{[](const Plugin* p) { return self(p).reported_latency_; }};

// Compares the text, since the host's id need not be the same pointer as ours. The tables are
// static, so the returned pointers do not depend on this instance. Null tells the host that an
// extension is not supported.
const void* ClapPlugin::extension(const char* id) const {
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, ext_audio_ports) == 0) return &audio_ports_ext;
    if (std::strcmp(id, ext_note_ports) == 0) return &note_ports_ext;
    if (std::strcmp(id, ext_params) == 0) return &params_ext;
    if (std::strcmp(id, ext_state) == 0) return &state_ext;
    if (std::strcmp(id, ext_latency) == 0) return &latency_ext;
    if (gui_ != nullptr) {
        if (std::strcmp(id, ext_gui) == 0) return &ClapGui::gui_ext;
        if (std::strcmp(id, ext_timer_support) == 0) return &ClapGui::timer_ext;
        if (std::strcmp(id, ext_posix_fd_support) == 0) return &ClapGui::fd_ext;
    }
    return nullptr;
}

}  // namespace framework::clap
