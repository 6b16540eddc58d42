/*
 * Turns the host's VST3 calls into calls on one plug-in, with a single object serving as
 * component, audio processor and edit controller. For audio, process gathers parameter points and
 * events into items_, sorts them by time and feeds them to splitter_, so that a change lands on
 * its own sample. News for the host takes another path: latency_, pending_restart_ and
 * pending_dirty_ collect it, and tell passes it to handler_, called from a timer on a host run
 * loop or, where no loop carries one, from courier_. The run loop can come from the view's frame,
 * the handler or the initialize context, and is chosen again whenever one of these changes. A host
 * loop must be freed of the timer before its reference is released, and several methods here are
 * ordered around that.
 */
#include "framework/src/vst3/vst3_plugin.h"

#include "framework/src/log/log.h"
#include "framework/src/plugin/denormals.h"
#include "framework/src/plugin/exception_barrier.h"
#include "framework/src/state/state_stream.h"
#include "framework/src/vst3/host_run_loop.h"
#include "framework/src/vst3/midi_params.h"
#include "framework/src/vst3/string16.h"
#include "framework/src/vst3/vst3_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace framework::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr std::string_view log_target = "framework::vst3";
// Points and events beyond this in one block are dropped; no host sends that many.
constexpr std::size_t max_items = 16384;
constexpr std::size_t max_notes = 8192;
// At 50 ms the host hears of a pending change about 20 times a second at most, however often it
// was raised in between.
constexpr Linux::TimerInterval notice_timer_ms = 50;
// The courier looks as often as the timer would fire.
constexpr std::chrono::milliseconds courier_interval{notice_timer_ms};
// Stream calls count bytes in 32 bits while the state code counts in 64, so getState and setState
// cap each request here before narrowing it.
constexpr std::int32_t max_stream_chunk = std::numeric_limits<std::int32_t>::max();

// Array parameters arrive as pointers, so the length is taken from the type TUID and not from a or
// b, whose size would be that of a pointer.
bool same_iid(const TUID a, const TUID b) { return std::memcmp(a, b, sizeof(TUID)) == 0; }

// Value texts carry their unit with its leading space (" Hz"); the units field does not.
std::string_view trimmed_unit(std::string_view unit) {
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    // The result still points into the caller's text and must not outlive it. A unit made of
    // spaces alone comes out empty.
    return unit;
}

// Gives a note for note-on and note-off events and nothing for other kinds. The caller passes
// timing already clamped to the block, because the event's own offset is not looked at here.
std::optional<NoteEvent> translate_event(const Event& event, std::uint32_t timing) noexcept {
    const bool on = event.type == Event::kNoteOnEvent;
    if (!on && event.type != Event::kNoteOffEvent) return std::nullopt;
    const std::int16_t pitch = on ? event.noteOn.pitch : event.noteOff.pitch;
    const std::int16_t channel = on ? event.noteOn.channel : event.noteOff.channel;
    const float velocity = on ? event.noteOn.velocity : event.noteOff.velocity;
    // Checked before the cast to eight bits: a pitch of -1 would otherwise turn into 255. Such an
    // event is dropped, not moved to the nearest key.
    if (pitch < 0 || pitch > 127) return std::nullopt;
    NoteEvent out;
    out.timing = timing;
    out.kind = on ? NoteEventKind::note_on : NoteEventKind::note_off;
    out.note = static_cast<std::uint8_t>(pitch);
    // A channel outside 0 to 15 does not cost the note; it keeps the default channel of NoteEvent.
    if (channel >= 0 && channel <= 15) out.channel = static_cast<std::uint8_t>(channel);
    // The finite test is needed besides the clamp, since std::clamp hands NaN back unchanged. A
    // velocity of 1.5 becomes 1.0, and NaN becomes 0.
    out.velocity = std::isfinite(velocity) ? std::clamp(velocity, 0.0F, 1.0F) : 0.0F;
    return out;
}

// A COM method's body: an exception becomes kResultFalse, or kOutOfMemory when memory ran out.
template <typename Body>
tresult com_call(std::string_view call, Body&& body) noexcept {
    return guarded_with_memory(call, tresult{kResultFalse}, tresult{kOutOfMemory}, std::forward<Body>(body));
}

// How many bytes a stream holds from its position to its end, when it can tell; the position is
// left where it was. False when seeking moved the stream and it could not be put back.
bool remaining_bytes(IBStream& stream, std::optional<std::uint64_t>& remaining) {
    remaining.reset();
    int64 here = 0;
    int64 end = 0;
    // A stream that cannot tell its position has not been moved, so the answer is true with
    // remaining left empty, meaning that the size is unknown.
    if (stream.tell(&here) != kResultOk || here < 0) return true;
    if (stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk) return true;
    int64 back = 0;
    // Both the result and the position reached are checked, because reading on from anywhere else
    // would take the wrong bytes for the state.
    if (stream.seek(here, IBStream::kIBSeekSet, &back) != kResultOk || back != here) return false;
    // With the position at 100 and the end at 340, 240 bytes remain. An end before the position
    // counts as an unknown size, as the subtraction would wrap to a huge number.
    if (end >= here) remaining = static_cast<std::uint64_t>(end - here);
    return true;
}

// Brings a host offset into the block: with 512 frames, 600 becomes 511 and -3 becomes 0. A block
// without frames gives 0, where frames - 1 would be negative and turn huge as an unsigned value.
std::uint32_t clamp_time(std::int32_t offset, std::int32_t frames) noexcept {
    if (frames <= 0 || offset <= 0) return 0;
    return static_cast<std::uint32_t>(std::min(offset, frames - 1));
}

}  // namespace

// The plug-in must not be null. Several later members are built from plugin_, and members are
// initialized in the order of their declaration, so plugin_ has to stay declared ahead of them in
// the class. The callbacks capture this, which ties the object to its address.
Vst3Plugin::Vst3Plugin(std::unique_ptr<framework::Plugin> plugin)
    : plugin_(std::move(plugin)),
      gui_context_(
          plugin_->params(),
          [this] {
              // The editor runs on the main thread, where the handler may be called.
              if (on_main_thread()) send_gestures();
          },
          [this] { hidden_param_changed(); }),
      editor_factory_(plugin_->editor()),
      splitter_(*plugin_, latency_, max_notes),
      midi_values_(*plugin_),
      courier_([this] { courier_delivers(); }, courier_interval) {
    // The full size is set aside here so that gather can fill the list during process without
    // allocating. gather also takes its limit from this size.
    items_.resize(max_items);
}

// A host that releases the instance without terminate (on shutdown or crash recovery) would
// otherwise fire a timer of freed memory on its next turn.
Vst3Plugin::~Vst3Plugin() {
    // Running this after terminate does no harm, as each pointer was set to null when it was let
    // go. The guard keeps an exception from leaving the destructor.
    guarded_void("FUnknown::release", [this] { let_go_of_host(); });
}

// ---- FUnknown ------------------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::queryInterface(const TUID interface_id, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    // FUnknown is a base of each interface here, so a plain cast to it would be ambiguous. It is
    // answered through IComponent every time, which gives the host one stable pointer to compare
    // identities by; IPluginBase, also reachable by two routes, goes the same way.
    if (same_iid(interface_id, FUnknown::iid) || same_iid(interface_id, IComponent::iid) ||
        same_iid(interface_id, IPluginBase::iid)) {
        found = static_cast<IComponent*>(this);
    } else if (same_iid(interface_id, IAudioProcessor::iid)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (same_iid(interface_id, IProcessContextRequirements::iid)) {
        found = static_cast<IProcessContextRequirements*>(this);
    } else if (same_iid(interface_id, IEditController::iid)) {
        found = static_cast<IEditController*>(this);
    } else if (same_iid(interface_id, IUnitInfo::iid)) {
        found = static_cast<IUnitInfo*>(this);
    } else if (same_iid(interface_id, IMidiMapping::iid)) {
        found = static_cast<IMidiMapping*>(this);
    } else if (same_iid(interface_id, Linux::ITimerHandler::iid)) {
        found = static_cast<Linux::ITimerHandler*>(this);
    }
    *obj = found;
    // By now the caller's pointer has been written, with null when the interface is unknown. A
    // found interface carries a new reference that the caller must release.
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

// Relaxed order is enough: whoever adds a reference already holds one, so the object cannot vanish
// meanwhile and no other data hangs on this count.
uint32 PLUGIN_API Vst3Plugin::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API Vst3Plugin::release() {
    // The acquire and release order lets the thread that drops the last reference see everything
    // the other threads wrote before dropping theirs. The count is kept in a local because the
    // members are gone once delete has run.
    const uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase ---------------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::initialize(FUnknown* context) {
    // Held in a named local outside the guarded body, so that it lasts until the method returns; a
    // temporary would end on this line.
    const auto call = courier_.host_call();
    return com_call("IPluginBase::initialize", [&] {
        // The host's main thread is whichever calls initialize, not the one that built us.
        main_thread_.store(std::this_thread::get_id(), std::memory_order_release);
        // run_loop_of hands over a reference that let_go_of_host releases. The null test keeps a
        // second initialize from overwriting a loop still held and losing its reference.
        if (context_run_loop_ == nullptr) context_run_loop_ = run_loop_of(context);
        choose_run_loop();
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3Plugin::terminate() {
    return com_call("IPluginBase::terminate", [&] {
        let_go_of_host();
        return kResultOk;
    });
}

// Shared by terminate and the destructor, and safe to repeat. The order matters: handler, courier
// and frame go first, each possibly moving the timer to another loop, and the context loop goes
// last because the timer may have ended up there.
void Vst3Plugin::let_go_of_host() {
    // The handler first: once it has gone, nothing starts the courier again.
    (void)setComponentHandler(nullptr);
    courier_.stop();
    frame_changed(nullptr);
    // The handler's and the frame's loops have been given up above, so the timer can now sit on
    // the context loop alone. timer_loop_ holds no reference of its own; it borrows one of the
    // three loops.
    if (timer_loop_ != nullptr) timer_loop_->unregisterTimer(this);
    timer_loop_ = nullptr;
    if (context_run_loop_ != nullptr) context_run_loop_->release();
    context_run_loop_ = nullptr;
}

// Takes the run loop of a newly attached frame, or drops the old one when frame is null.
// run_loop_of returns a reference, which is either stored in frame_run_loop_ or, for a loop
// already held, given straight back.
void Vst3Plugin::frame_changed(IPlugFrame* frame) {
    Linux::IRunLoop* loop = run_loop_of(frame);
    if (loop == frame_run_loop_) {
        if (loop != nullptr) loop->release();
        return;
    }
    // The old loop is kept until choose_run_loop has taken the timer off it. Released earlier, it
    // could be gone when unregisterTimer is called on it.
    Linux::IRunLoop* old = frame_run_loop_;
    frame_run_loop_ = loop;
    choose_run_loop();
    if (old != nullptr) old->release();
}

void Vst3Plugin::choose_run_loop() {
    // Some hosts offer their run loop on the handler, and only from the first time a view was
    // attached (Ardour): asked again each time, it carries the notices once the view has gone.
    if (handler_run_loop_ == nullptr) handler_run_loop_ = run_loop_of(handler_);
    // The open view's loop comes first, then the handler's, then the one from initialize. When an
    // editor opens with a loop of its own the timer moves there, and when the frame goes it falls
    // back to the next loop that exists.
    Linux::IRunLoop* wanted = frame_run_loop_ != nullptr     ? frame_run_loop_
                              : handler_run_loop_ != nullptr ? handler_run_loop_
                                                             : context_run_loop_;
    if (wanted != timer_loop_) {
        if (timer_loop_ != nullptr) timer_loop_->unregisterTimer(this);
        timer_loop_ = nullptr;
        // timer_loop_ is set only after a successful registration. If the host refuses, it stays
        // null, so the next call tries again and the courier fills in meanwhile.
        if (wanted != nullptr && wanted->registerTimer(this, notice_timer_ms) == kResultOk) timer_loop_ = wanted;
    }
    // No loop to carry the timer: a host that never opens an editor is still told.
    const bool courier_needed = timer_loop_ == nullptr && handler_ != nullptr;
    // Without a handler there is nobody to tell, so the courier is wanted only when a handler
    // exists and no timer runs. It is told in both cases, which also lets it stand down once a
    // loop has taken the timer.
    courier_.carry(courier_needed);
    // Never throws: a view's removal lands here from its destructor.
    if (courier_needed) guarded_void("starting the notice courier", [&] { courier_.start(); });
}

// ---- main-thread deliveries ------------------------------------------------------------------

void Vst3Plugin::deliver_notices() {
    if (!on_main_thread() || handler_ == nullptr) return;  // notices wait until a handler can hear them
    tell(*handler_);
}

// Unlike deliver_notices this makes no check for the main thread, and it sends no gestures: those
// stay queued for send_gestures.
void Vst3Plugin::courier_delivers() {
    // The handler is changed only between deliveries.
    guarded_void("the notice courier", [&] {
        if (handler_ != nullptr) tell(*handler_);
    });
}

void Vst3Plugin::tell(IComponentHandler& handler) {
    // A latency change joins the other restart reasons, so that a state load which also changed
    // the latency leads to one restartComponent call carrying both flags.
    if (latency_.take_changed()) pending_restart_.fetch_or(kLatencyChanged, std::memory_order_acq_rel);
    // Reading and clearing is one atomic step before the call. A flag raised while the host is
    // busy in restartComponent therefore stays set for the next delivery, where clearing
    // afterwards would lose it.
    if (const int32 flags = pending_restart_.exchange(0, std::memory_order_acq_rel); flags != 0) {
        handler.restartComponent(flags);
    }
    // The mark is spent even when the handler has no IComponentHandler2. When it has one, the
    // query returned a reference, which is released after use.
    if (pending_dirty_.exchange(false, std::memory_order_acq_rel)) {
        void* found = nullptr;
        if (handler.queryInterface(IComponentHandler2::iid, &found) == kResultOk && found != nullptr) {
            auto* handler2 = static_cast<IComponentHandler2*>(found);
            handler2->setDirty(true);
            handler2->release();
        }
    }
}

void Vst3Plugin::send_gestures() {
    // The queue is emptied even without a handler, so that edits made before one arrives are not
    // replayed to it later. With a handler, events go out in queue order, which keeps the values
    // of a drag between its beginEdit and endEdit.
    while (const auto gesture = gui_context_.next_event()) {
        if (handler_ == nullptr) continue;
        switch (gesture->kind) {
        case GestureEvent::Kind::begin: handler_->beginEdit(gesture->number); break;
        case GestureEvent::Kind::value: handler_->performEdit(gesture->number, gesture->normalized); break;
        case GestureEvent::Kind::end: handler_->endEdit(gesture->number); break;
        }
    }
}

void Vst3Plugin::hidden_param_changed() {
    // Hosts need not record a hidden parameter's edits, so say that the project changed.
    pending_dirty_.store(true, std::memory_order_release);
}

// Besides the notices, this picks up gestures left in the queue because the editor's callback came
// on another thread than the main one.
void PLUGIN_API Vst3Plugin::onTimer() {
    guarded_void("ITimerHandler::onTimer", [&] {
        deliver_notices();
        send_gestures();
    });
}

// ---- IComponent ----------------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::getControllerClassId(TUID) {
    return kNotImplemented;  // the controller is this object
}

tresult PLUGIN_API Vst3Plugin::setIoMode(IoMode) { return kResultOk; }

int32 PLUGIN_API Vst3Plugin::getBusCount(MediaType type, BusDirection dir) {
    if (type == kAudio && dir == kOutput) return 1;
    if (type == kEvent && dir == kInput) return 1;
    return 0;
}

// The answers must agree with getBusCount and the arrangement methods: one stereo audio output and
// one event input, each at index 0. The 128 given for a name is the length of the host's
// String128.
tresult PLUGIN_API Vst3Plugin::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (index != 0) return kInvalidArgument;
    if (type == kAudio && dir == kOutput) {
        bus.mediaType = kAudio;
        bus.direction = kOutput;
        bus.channelCount = 2;
        copy_utf16(bus.name, 128, "Output");
        bus.busType = kMain;
        bus.flags = BusInfo::kDefaultActive;
        return kResultOk;
    }
    if (type == kEvent && dir == kInput) {
        bus.mediaType = kEvent;
        bus.direction = kInput;
        bus.channelCount = static_cast<int32>(midi_channels);
        copy_utf16(bus.name, 128, "Note Input");
        bus.busType = kMain;
        bus.flags = BusInfo::kDefaultActive;
        return kResultOk;
    }
    return kInvalidArgument;
}

tresult PLUGIN_API Vst3Plugin::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult PLUGIN_API Vst3Plugin::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
    // The request is checked against the bus counts but not stored. Index 0 of the audio output is
    // accepted, while index 1, a negative index or the audio input is refused.
    return getBusCount(type, dir) > index && index >= 0 ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Plugin::setActive(TBool state) {
    const auto call = courier_.host_call();
    return com_call("IComponent::setActive", [&] {
        if (state == 0) {
            active_ = false;
            return kResultOk;
        }
        // Uses the rate last accepted by setupProcessing, which only stores it. When activation
        // fails, active_ keeps its former value and the host gets kResultFalse.
        if (!activate_at(*plugin_, static_cast<float>(sample_rate_))) return kResultFalse;
        active_ = true;
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3Plugin::getState(IBStream* stream) {
    const auto call = courier_.host_call();
    return com_call("IComponent::getState", [&] {
        if (stream == nullptr) return kInvalidArgument;
        const std::string json = plugin_->save_state();
        const bool written = state::write_vst3_state(json, [stream](const void* buffer, std::uint64_t size) {
            // For 3,000,000,000 bytes left, this call offers 2,147,483,647 and reports how many
            // the stream took. The count can fall short of size, and -1 stands for a failed write.
            const auto chunk = static_cast<int32>(std::min<std::uint64_t>(size, max_stream_chunk));
            int32 done = 0;
            // The stream interface takes a non-const pointer even for writing, hence the cast.
            if (stream->write(const_cast<void*>(buffer), chunk, &done) != kResultOk) return std::int64_t{-1};
            return std::int64_t{done};
        });
        return written ? kResultOk : kResultFalse;
    });
}

tresult PLUGIN_API Vst3Plugin::setState(IBStream* stream) {
    const auto call = courier_.host_call();
    return com_call("IComponent::setState", [&] {
        if (stream == nullptr) return kInvalidArgument;
        // A stream that can tell its size is refused past the cap before any byte is read, and
        // its text takes no more room than it needs.
        std::optional<std::uint64_t> remaining;
        if (!remaining_bytes(*stream, remaining)) {
            log::warn(log_target, "state not loaded: the stream could not seek back");
            return kResultFalse;
        }
        // The reader works through the callback below, which returns the bytes read or -1 on
        // failure. The cap is passed along with remaining because a stream of unknown size can
        // only be stopped while it is being read.
        state::StateText text = state::read_vst3_state(
            [stream](void* buffer, std::uint64_t size) {
                const auto chunk = static_cast<int32>(std::min<std::uint64_t>(size, max_stream_chunk));
                int32 done = 0;
                if (stream->read(buffer, chunk, &done) != kResultOk) return std::int64_t{-1};
                return std::int64_t{done};
            },
            state::max_state_bytes, remaining);
        if (!text.json) {
            log::warn(log_target, "state not loaded: {}", text.error);
            return kResultFalse;
        }
        // The text is moved into the plug-in and must not be used afterwards. Success is what
        // leads on to the restart flag below.
        if (!plugin_->restore_state(std::move(*text.json))) {
            log::warn(log_target, "state not loaded: the plug-in refused it");
            return kResultFalse;
        }
        // Every value may have changed; a refused state changed none and says nothing. Told on
        // the notice timer: a host may hold a lock around this call that its handler takes.
        pending_restart_.fetch_or(kParamValuesChanged, std::memory_order_acq_rel);
        return kResultOk;
    });
}

// ---- IAudioProcessor -----------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::setBusArrangements(SpeakerArrangement*, int32 input_count, SpeakerArrangement* outputs,
                                                  int32 output_count) {
    // Accepts just the layout that getBusInfo describes, no inputs and one stereo output. The
    // pointer is tested here because the next line reads its first entry.
    if (input_count != 0 || output_count != 1 || outputs == nullptr) return kResultFalse;
    return outputs[0] == SpeakerArr::kStereo ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Vst3Plugin::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if (dir != kOutput || index != 0) return kInvalidArgument;
    arr = SpeakerArr::kStereo;
    return kResultOk;
}

tresult PLUGIN_API Vst3Plugin::canProcessSampleSize(int32 size) { return size == kSample32 ? kResultOk : kResultFalse; }

uint32 PLUGIN_API Vst3Plugin::getLatencySamples() {
    const auto call = courier_.host_call();  // Ardour asks from its process thread
    // After tell has sent kLatencyChanged, this is where the host reads the new figure.
    return latency_.current();
}

tresult PLUGIN_API Vst3Plugin::setupProcessing(ProcessSetup& setup) {
    const auto call = courier_.host_call();
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    // The finite test catches NaN, which would pass the comparison with zero. A refused setup
    // leaves the earlier rate in place.
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0) return kResultFalse;
    sample_rate_ = setup.sampleRate;
    return kResultOk;
}

tresult PLUGIN_API Vst3Plugin::setProcessing(TBool state) {
    const auto call = courier_.host_call();
    return guarded_realtime(tresult{kResultFalse}, [&] {
        // Starting clears what an earlier run left in the plug-in; stopping needs no work. The
        // realtime guard is used here, as in process, instead of com_call.
        if (state != 0) {
            const ScopedFlushDenormals flush_denormals;
            plugin_->reset();
        }
        return tresult{kResultOk};
    });
}

// An endless tail tells the host not to stop calling process just because the notes have ended.
uint32 PLUGIN_API Vst3Plugin::getTailSamples() { return kInfiniteTail; }

// ---- IProcessContextRequirements -----------------------------------------------------------

// The tempo is all of the context that process hands on (LFO and delay sync follow it).
uint32 PLUGIN_API Vst3Plugin::getProcessContextRequirements() { return IProcessContextRequirements::kNeedTempo; }

// Fills the front of items_ with the block's parameter points, MIDI controllers and notes in
// playing order and returns how many there are. Entries past that count are left from earlier
// blocks and must not be read.
std::size_t Vst3Plugin::gather(const ProcessData& data, std::int32_t frames) noexcept {
    std::size_t count = 0;
    std::uint32_t sequence = 0;
    const auto push = [&](const Item& item) {
        // Once the list is full, further items are dropped. Parameter queues are read before
        // events, so in an overfull block the notes are the first to lose their place.
        if (count == items_.size()) return;
        items_[count] = item;
        // Records the order of arrival, which settles ties in the sort below, as std::sort does
        // not keep equal items in order by itself.
        items_[count].sequence = sequence++;
        ++count;
    };
    if (data.inputParameterChanges != nullptr) {
        const int32 queues = data.inputParameterChanges->getParameterCount();
        for (int32 q = 0; q < queues; ++q) {
            IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
            if (queue == nullptr) continue;
            const ParamID number = queue->getParameterId();
            const bool midi = is_midi_param(number);
            params::Param* param = midi ? nullptr : plugin_->params().param_by_number(number);
            // A number that is neither a MIDI controller nor a known parameter is skipped with its
            // whole queue.
            if (!midi && param == nullptr) continue;
            const int32 points = queue->getPointCount();
            for (int32 p = 0; p < points; ++p) {
                int32 offset = 0;
                ParamValue value = 0.0;
                if (queue->getPoint(p, offset, value) != kResultOk || !std::isfinite(value)) continue;
                Item item;
                item.time = static_cast<std::int32_t>(clamp_time(offset, frames));
                if (midi) {
                    const auto note = midi_param_event(number, value, static_cast<std::uint32_t>(item.time));
                    if (!note) continue;
                    // Noted only after the value made a valid event. getParamNormalized later
                    // reports controllers from here.
                    midi_values_.received(number, value);
                    item.note = *note;
                } else {
                    // A param that is not null marks the item as a parameter change. The sort and
                    // process_block rely on this to tell it from a note or controller event.
                    item.param = param;
                    item.value = value;
                }
                push(item);
            }
        }
    }
    if (data.inputEvents != nullptr) {
        const int32 events = data.inputEvents->getEventCount();
        for (int32 i = 0; i < events; ++i) {
            Event event{};
            if (data.inputEvents->getEvent(i, event) != kResultOk) continue;
            Item item;
            item.time = static_cast<std::int32_t>(clamp_time(event.sampleOffset, frames));
            const auto note = translate_event(event, static_cast<std::uint32_t>(item.time));
            if (!note) continue;
            item.note = *note;
            push(item);
        }
    }
    // A parameter change takes effect before the notes of its own sample.
    std::sort(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(count), [](const Item& a, const Item& b) {
        // Say a controller, a parameter and a note, gathered in that order, all fall on sample 64.
        // The parameter comes first by the second test; the controller has no param and ranks with
        // the note, ahead of it by its lower sequence.
        if (a.time != b.time) return a.time < b.time;
        if ((a.param != nullptr) != (b.param != nullptr)) return a.param != nullptr;
        return a.sequence < b.sequence;
    });
    return count;
}

tresult PLUGIN_API Vst3Plugin::process(ProcessData& data) {
    const auto call = courier_.host_call();
    return guarded_realtime(tresult{kResultFalse}, [&] { return process_block(data); });
}

tresult Vst3Plugin::process_block(ProcessData& data) {
    // Set before anything else, so that it covers gathering and rendering alike and ends with the
    // block.
    const ScopedFlushDenormals flush_denormals;
    if (data.symbolicSampleSize != kSample32) return kResultFalse;
    const std::int32_t frames = std::max(data.numSamples, 0);
    // Stays empty unless the host marks the tempo valid and it is a finite number above zero. A
    // flagged tempo of 0 thus counts as no tempo and cannot reach a division.
    std::optional<double> tempo;
    if (data.processContext != nullptr && (data.processContext->state & Vst::ProcessContext::kTempoValid) != 0 &&
        std::isfinite(data.processContext->tempo) && data.processContext->tempo > 0.0) {
        tempo = data.processContext->tempo;
    }

    std::span<float* const> channels;
    if (data.numOutputs > 0 && data.outputs != nullptr && data.outputs[0].channelBuffers32 != nullptr) {
        const AudioBusBuffers& bus = data.outputs[0];
        // A negative channel count is raised to 0 first, since the cast would make it enormous.
        // Without output buffers the span stays empty, yet the block goes on so that parameter
        // changes are still applied.
        channels = {bus.channelBuffers32, static_cast<std::size_t>(std::max(bus.numChannels, 0))};
    }
    const std::size_t count = gather(data, frames);
    // Must come before the loop, which splits and fills the block opened here.
    splitter_.begin(channels, static_cast<std::uint32_t>(frames), tempo);
    for (std::size_t k = 0; k < count; ++k) {
        const Item& item = items_[k];
        if (item.param != nullptr) {
            // The split comes before the new value, because the samples ahead of the point belong
            // to the old one. With a point at 64 in a block of 256, samples 0 to 63 keep the old
            // value and the new one holds from 64 on.
            splitter_.split_at(static_cast<std::uint32_t>(item.time));
            item.param->set_normalized_value(std::clamp(item.value, 0.0, 1.0));
        } else if (frames > 0) {
            (void)splitter_.add_note(item.note);
        }
    }
    // A call without samples only carries parameter changes.
    if (frames > 0) {
        // The stretch after the last split still has to be closed. The silence flags are then
        // cleared, so that the host does not take a channel for silent and skip it.
        splitter_.finish();
        if (data.numOutputs > 0 && data.outputs != nullptr) data.outputs[0].silenceFlags = 0;
    }
    return kResultOk;
}

// ---- IEditController -----------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::setComponentState(IBStream*) {
    const auto call = courier_.host_call();  // a host may hold its lock of a state load around it
    return kResultOk;  // the component is this object: its setState already restored everything
}

int32 PLUGIN_API Vst3Plugin::getParameterCount() {
    // MIDI controllers are counted as parameters too, since VST3 delivers them to process as
    // parameter changes. getParameterInfo must accept exactly this many indices.
    return guarded("IEditController::getParameterCount", int32{0},
                   [&] { return static_cast<int32>(plugin_->params().size() + midi_param_count); });
}

tresult PLUGIN_API Vst3Plugin::getParameterInfo(int32 index, ParameterInfo& info) {
    return com_call("IEditController::getParameterInfo", [&] {
        if (index < 0) return kInvalidArgument;
        const auto i = static_cast<std::size_t>(index);
        const param_map::HostParams& table = plugin_->params();
        if (i >= table.size() + midi_param_count) return kInvalidArgument;
        info = ParameterInfo();
        // Indices inside the table describe the plug-in's own parameters. Past its end info gives
        // null, and the code falls through to the MIDI controllers.
        if (const param_map::HostParamInfo* facts = table.info(i)) {
            info.id = facts->number;
            copy_utf16(info.title, 128, facts->name);
            copy_utf16(info.shortTitle, 128, facts->name);
            copy_utf16(info.units, 128, trimmed_unit(facts->unit));
            // Zero steps mean a continuous parameter to the host, so the count is passed on only
            // for stepped ones.
            info.stepCount = facts->stepped ? facts->step_count : 0;
            info.defaultNormalizedValue = facts->default_normalized;
            info.unitId = facts->vst3_unit;
            if (facts->hidden) {
                // Hidden parameters are not offered for automation. An edit to one reaches the
                // host through hidden_param_changed, which marks the project as changed.
                info.flags = ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly;
            } else if (facts->automatable) {
                info.flags = ParameterInfo::kCanAutomate;
            } else {
                info.flags = 0;
            }
            return kResultOk;
        }
        const std::size_t midi_index = i - table.size();
        // With 40 parameters in the table, index 43 is MIDI entry 3 and gets the first reserved
        // number plus 3. getMidiControllerAssignment answers with numbers from this same range.
        const std::uint32_t number = param_map::first_reserved_host_number + static_cast<std::uint32_t>(midi_index);
        info.id = number;
        const std::string title = midi_param_title(number);
        copy_utf16(info.title, 128, title);
        copy_utf16(info.shortTitle, 128, title);
        info.stepCount = 0;
        info.defaultNormalizedValue = midi_values_.start(number);
        info.unitId = kRootUnitId;
        // Kept out of the host's parameter lists but open to automation, so that the host may send
        // controller values through the parameter queues that gather reads.
        info.flags = ParameterInfo::kIsHidden | ParameterInfo::kCanAutomate;
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3Plugin::getParamStringByValue(ParamID id, ParamValue value, String128 text) {
    return com_call("IEditController::getParamStringByValue", [&] {
        if (text == nullptr || !std::isfinite(value)) return kInvalidArgument;
        // Out-of-range values are shown as the nearest end, so 1.2 reads like 1.0. NaN and
        // infinity were refused above.
        const double normalized = std::clamp(value, 0.0, 1.0);
        if (const params::Param* param = plugin_->params().param_by_number(id)) {
            copy_utf16(text, 128, param->normalized_value_to_string(static_cast<float>(normalized), false));
            return kResultOk;
        }
        if (is_midi_param(id)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.3f", normalized);
            copy_utf16(text, 128, buffer);
            return kResultOk;
        }
        return kInvalidArgument;
    });
}

tresult PLUGIN_API Vst3Plugin::getParamValueByString(ParamID id, TChar* text, ParamValue& value) {
    return com_call("IEditController::getParamValueByString", [&] {
        if (text == nullptr) return kInvalidArgument;
        if (is_midi_param(id)) {
            // The hidden controllers read back the plain number their texts show.
            const std::string number = utf8_from_utf16(text);
            double parsed = 0.0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
            // The whole text has to be a number: 0.5 is accepted, while 0.5x stops before its end
            // and is refused, as is an empty text. A number out of range, such as 2, is then
            // clamped to 1.
            if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed)) {
                return kResultFalse;
            }
            value = std::clamp(parsed, 0.0, 1.0);
            return kResultOk;
        }
        const params::Param* param = plugin_->params().param_by_number(id);
        if (param == nullptr) return kInvalidArgument;
        const auto normalized = param->string_to_normalized_value(utf8_from_utf16(text));
        // Text the parameter cannot read leaves the caller's value untouched.
        if (!normalized) return kResultFalse;
        value = *normalized;
        return kResultOk;
    });
}

ParamValue PLUGIN_API Vst3Plugin::normalizedParamToPlain(ParamID id, ParamValue value) {
    return guarded("IEditController::normalizedParamToPlain", ParamValue{0.0}, [&] {
        const params::Param* param = plugin_->params().param_by_number(id);
        // Numbers without a parameter, MIDI controllers among them, have no plain range of their
        // own, so the value comes back as it is.
        if (param == nullptr || !std::isfinite(value)) return value;
        return param->preview_plain(std::clamp(value, 0.0, 1.0));
    });
}

ParamValue PLUGIN_API Vst3Plugin::plainParamToNormalized(ParamID id, ParamValue plain) {
    return guarded("IEditController::plainParamToNormalized", ParamValue{0.0}, [&]() -> ParamValue {
        const params::Param* param = plugin_->params().param_by_number(id);
        // The counterpart for numbers without a parameter: plain equals normalized, held to 0 to
        // 1, so 1.7 gives 1.0. A value that is not finite gives 0, for known parameters as well.
        if (param == nullptr || !std::isfinite(plain)) return std::isfinite(plain) ? std::clamp(plain, 0.0, 1.0) : 0.0;
        return param->exact_normalized(plain);
    });
}

ParamValue PLUGIN_API Vst3Plugin::getParamNormalized(ParamID id) {
    return guarded("IEditController::getParamNormalized", ParamValue{0.0}, [&]() -> ParamValue {
        // The host is given the value without modulation, so that what it stores or displays does
        // not follow a momentary offset.
        if (const params::Param* param = plugin_->params().param_by_number(id))
            return param->unmodulated_normalized_value();
        return midi_values_.current(id);
    });
}

tresult PLUGIN_API Vst3Plugin::setParamNormalized(ParamID id, ParamValue value) {
    const auto call = courier_.host_call();
    return com_call("IEditController::setParamNormalized", [&] {
        // Controllers reach the plug-in only through process, and report only what reached it.
        if (is_midi_param(id)) return kResultOk;
        params::Param* param = plugin_->params().param_by_number(id);
        // A value that is not finite is refused because the clamp below would let NaN through.
        // Finite values out of range are accepted and clamped, as in process_block.
        if (param == nullptr || !std::isfinite(value)) return kInvalidArgument;
        (void)param->set_normalized_value(std::clamp(value, 0.0, 1.0));
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3Plugin::setComponentHandler(IComponentHandler* handler) {
    const auto call = courier_.host_call();
    return com_call("IEditController::setComponentHandler", [&] {
        // The same handler again changes nothing, which also spares a second reference that no one
        // would release.
        if (handler == handler_) return kResultOk;
        if (handler != nullptr) handler->addRef();
        IComponentHandler* old_handler = handler_;
        // The courier may be calling the old handler on its own thread. Swapping between
        // deliveries ensures that it has finished before the release below, after which the old
        // handler may no longer exist.
        courier_.between_deliveries([&] { handler_ = handler; });
        if (old_handler != nullptr) old_handler->release();
        // The old handler's loop is let go only once the timer has left it.
        Linux::IRunLoop* old_loop = handler_run_loop_;
        // Cleared so that choose_run_loop asks the new handler for its loop instead of keeping the
        // old one.
        handler_run_loop_ = nullptr;
        choose_run_loop();
        if (old_loop != nullptr) old_loop->release();
        return kResultOk;
    });
}

IPlugView* PLUGIN_API Vst3Plugin::createView(FIDString name) {
    return guarded("IEditController::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
        // A plug-in without an editor, and a view type other than the editor, give null, which
        // tells the host that there is no such view.
        if (editor_factory_ == nullptr || name == nullptr || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
        return new Vst3View(*this, editor_factory_);
    });
}

// ---- IUnitInfo -----------------------------------------------------------------------------

int32 PLUGIN_API Vst3Plugin::getUnitCount() {
    // The root unit is not in the plug-in's list and adds one. It exists in any case, so 1 is also
    // the answer on failure.
    return guarded("IUnitInfo::getUnitCount", int32{1},
                   [&] { return static_cast<int32>(plugin_->params().vst3_units().size() + 1); });
}

tresult PLUGIN_API Vst3Plugin::getUnitInfo(int32 index, UnitInfo& info) {
    return com_call("IUnitInfo::getUnitInfo", [&] {
        const auto& units = plugin_->params().vst3_units();
        // The comparison allows index equal to the size because the root takes index 0. With three
        // units the valid indices are 0 to 3, and index 3 reads units[2].
        if (index < 0 || static_cast<std::size_t>(index) > units.size()) return kInvalidArgument;
        info = UnitInfo();
        info.programListId = kNoProgramListId;
        if (index == 0) {
            info.id = kRootUnitId;
            info.parentUnitId = kNoParentUnitId;
            copy_utf16(info.name, 128, "Root");
            return kResultOk;
        }
        const param_map::Vst3Unit& unit = units[static_cast<std::size_t>(index) - 1];
        info.id = unit.id;
        info.parentUnitId = unit.parent;
        copy_utf16(info.name, 128, unit.name);
        return kResultOk;
    });
}

// There are no program lists: getUnitInfo gives the units no list id, and the program queries
// below refuse every request to match.
int32 PLUGIN_API Vst3Plugin::getProgramListCount() { return 0; }
tresult PLUGIN_API Vst3Plugin::getProgramListInfo(int32, ProgramListInfo&) { return kInvalidArgument; }
tresult PLUGIN_API Vst3Plugin::getProgramName(ProgramListID, int32, String128) { return kInvalidArgument; }
tresult PLUGIN_API Vst3Plugin::getProgramInfo(ProgramListID, int32, Vst::CString, String128) {
    return kInvalidArgument;
}
tresult PLUGIN_API Vst3Plugin::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult PLUGIN_API Vst3Plugin::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }
UnitID PLUGIN_API Vst3Plugin::getSelectedUnit() { return selected_unit_; }

tresult PLUGIN_API Vst3Plugin::selectUnit(UnitID id) {
    return com_call("IUnitInfo::selectUnit", [&] {
        const auto& units = plugin_->params().vst3_units();
        const bool known = id == kRootUnitId || std::any_of(units.begin(), units.end(),
                                                            [id](const param_map::Vst3Unit& u) { return u.id == id; });
        if (!known) return kInvalidArgument;
        // The choice is just remembered for getSelectedUnit. An unknown id was refused above and
        // leaves the earlier selection standing.
        selected_unit_ = id;
        return kResultOk;
    });
}

tresult PLUGIN_API Vst3Plugin::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unit) {
    // Every bus is assigned to the root unit, whatever the arguments say.
    unit = kRootUnitId;
    return kResultOk;
}

tresult PLUGIN_API Vst3Plugin::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

// ---- IMidiMapping --------------------------------------------------------------------------

tresult PLUGIN_API Vst3Plugin::getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber control, ParamID& id) {
    if (bus != 0) return kResultFalse;
    // The number given out is the one under which gather later receives this controller's values
    // and turns them back into events. A channel or controller without a number leaves id unset
    // and returns kResultFalse.
    const auto number = midi_param_number(channel, control);
    if (!number) return kResultFalse;
    id = *number;
    return kResultOk;
}

}  // namespace framework::vst3
