// The host side of the VST3 interfaces that a test host hands a plug-in, shaped as the SDK's hosts
// shape them: a memory stream, parameter queues, an event list, a component handler (with the
// dirty mark of IComponentHandler2), a run loop, the frame a view gets (which offers the run loop)
// and the host application given to initialize (which offers it only when asked to). Stack objects
// that count the references a plug-in takes on them: a release of one it does not hold, a run loop
// let go while something is still registered with it and an object that goes while the plug-in
// still holds it are faults, told to `reference_faults()`.
#pragma once

#include "framework/src/vst3/sdk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavri_host::vst3 {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Where the doubles tell a plug-in's reference faults; tests make each a failure.
inline std::function<void(const std::string& fault)>& reference_faults() {
    static std::function<void(const std::string&)> sink = [](const std::string& fault) {
        std::fprintf(stderr, "kavri-host: %s\n", fault.c_str());
    };
    return sink;
}

// The references a plug-in holds on a host object that the host owns itself (its own reference is
// not counted): none at first, and none again once the plug-in has let it go. A copy starts with
// none.
class Counted {
public:
    explicit Counted(const char* name) : name_(name) {}
    Counted(const Counted& other) : name_(other.name_) {}
    Counted& operator=(const Counted&) { return *this; }
    ~Counted() {
        if (const int left = refs_.load(); left != 0) {
            reference_faults()(std::string(name_) + " destroyed while the plug-in holds " + std::to_string(left) +
                               " reference(s) on it");
        }
    }
    [[nodiscard]] int held() const { return refs_.load(); }

protected:
    Steinberg::uint32 take() { return static_cast<Steinberg::uint32>(refs_.fetch_add(1) + 2); }
    // The count left to the plug-in.
    int give_back() {
        int now = refs_.load();
        do {
            if (now == 0) {
                reference_faults()(std::string(name_) + " released by the plug-in more often than it took it");
                return 0;
            }
        } while (!refs_.compare_exchange_weak(now, now - 1));
        return now - 1;
    }

private:
    const char* name_;
    std::atomic<int> refs_{0};
};

template <class Interface>
class Unknown : public Interface, public Counted {
public:
    explicit Unknown(const char* name = "a host object") : Counted(name) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override {
        if (std::memcmp(interface_id, Interface::iid, sizeof(Steinberg::TUID)) == 0 ||
            std::memcmp(interface_id, Steinberg::FUnknown::iid, sizeof(Steinberg::TUID)) == 0) {
            *obj = this;
            addRef();
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return take(); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(give_back() + 1); }
};

class MemoryStream final : public Unknown<Steinberg::IBStream> {
public:
    std::vector<char> bytes;
    std::size_t position = 0;
    Steinberg::int32 max_chunk = 1 << 30;  // short reads and writes

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 n, Steinberg::int32* done) override {
        if (n < 0 || position > bytes.size()) return Steinberg::kInvalidArgument;
        const auto count = static_cast<std::size_t>(
            std::min<Steinberg::int64>(std::min(n, max_chunk), static_cast<Steinberg::int64>(bytes.size() - position)));
        // An empty stream has no bytes to point at; copying nothing from nowhere is still undefined.
        if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        if (done != nullptr) *done = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 n, Steinberg::int32* done) override {
        const auto count = static_cast<std::size_t>(std::min(n, max_chunk));
        const auto* p = static_cast<const char*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
        if (done != nullptr) *done = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override {
        Steinberg::int64 from = 0;
        if (mode == kIBSeekCur) from = static_cast<Steinberg::int64>(position);
        if (mode == kIBSeekEnd) from = static_cast<Steinberg::int64>(bytes.size());
        const Steinberg::int64 to = from + pos;
        if (to < 0 || to > static_cast<Steinberg::int64>(bytes.size())) return Steinberg::kInvalidArgument;
        position = static_cast<std::size_t>(to);
        if (result != nullptr) *result = to;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
        if (pos != nullptr) *pos = static_cast<Steinberg::int64>(position);
        return Steinberg::kResultOk;
    }
};

class Queue final : public Unknown<Steinberg::Vst::IParamValueQueue> {
public:
    explicit Queue(Steinberg::Vst::ParamID id) : id_(id) {}
    std::vector<std::pair<Steinberg::int32, double>> points;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(points.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override {
        if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return Steinberg::kInvalidArgument;
        offset = points[static_cast<std::size_t>(index)].first;
        value = points[static_cast<std::size_t>(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override {
        index = static_cast<Steinberg::int32>(points.size());
        points.emplace_back(offset, value);
        return Steinberg::kResultOk;
    }

private:
    Steinberg::Vst::ParamID id_;
};

class Changes final : public Unknown<Steinberg::Vst::IParameterChanges> {
public:
    std::vector<Queue> queues;
    Queue& queue(Steinberg::Vst::ParamID id) { return queues.emplace_back(id); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override {
        return index >= 0 && static_cast<std::size_t>(index) < queues.size() ? &queues[static_cast<std::size_t>(index)]
                                                                             : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override {
        index = static_cast<Steinberg::int32>(queues.size());
        return &queue(id);
    }
};

class EventList final : public Unknown<Steinberg::Vst::IEventList> {
public:
    std::vector<Steinberg::Vst::Event> events;
    void note(bool on, Steinberg::int32 offset, Steinberg::int16 pitch, float velocity = 1.0F,
              Steinberg::int16 channel = 0) {
        Steinberg::Vst::Event e{};
        e.sampleOffset = offset;
        if (on) {
            e.type = Steinberg::Vst::Event::kNoteOnEvent;
            e.noteOn.channel = channel;
            e.noteOn.pitch = pitch;
            e.noteOn.velocity = velocity;
            e.noteOn.noteId = -1;
        } else {
            e.type = Steinberg::Vst::Event::kNoteOffEvent;
            e.noteOff.channel = channel;
            e.noteOff.pitch = pitch;
            e.noteOff.velocity = velocity;
            e.noteOff.noteId = -1;
        }
        events.push_back(e);
    }

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override {
        if (index < 0 || static_cast<std::size_t>(index) >= events.size()) return Steinberg::kInvalidArgument;
        e = events[static_cast<std::size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override {
        events.push_back(e);
        return Steinberg::kResultOk;
    }
};

// The component handler. A plug-in may call it from a thread of its own, so what it records is
// written under a lock; `wait_until` waits for such a call.
class Handler final : public Steinberg::Vst::IComponentHandler,
                      public Steinberg::Vst::IComponentHandler2,
                      public Counted {
public:
    struct Call {
        char kind;  // 'b', 'p', 'e'
        Steinberg::Vst::ParamID id;
        double value;
    };
    Handler() : Counted("the component handler") {}
    std::vector<Call> calls;
    std::vector<std::thread::id> restart_threads;
    std::vector<Steinberg::int32> restart_flags;
    int dirty_marks = 0;
    // The host's call into the plug-in that is running, if any. A call back before it returns is
    // a breach: a host may hold a lock of its own around its call that the handler takes too.
    std::atomic<const char*> inside_call{nullptr};
    // Each breach as "restartComponent inside setState", in order.
    std::vector<std::string> breaches;
    std::function<void(const std::string& breach)> on_breach;
    // Some hosts offer their run loop on the handler too; then this is set.
    Steinberg::Linux::IRunLoop* offered_loop = nullptr;

    // Forgets every call recorded, as a fresh handler would have none.
    void forget_calls() {
        const std::lock_guard lock(mutex_);
        calls.clear();
        restart_threads.clear();
        restart_flags.clear();
        dirty_marks = 0;
        breaches.clear();
    }
    // Waits until what was told, from whichever thread, makes `told` true (it runs under the
    // lock); false if that took so long that no plug-in could mean it.
    template <typename Told>
    bool wait_until(Told&& told) {
        std::unique_lock lock(mutex_);
        return told_.wait_for(lock, std::chrono::seconds(30), told);
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override {
        if (offered_loop != nullptr &&
            std::memcmp(interface_id, Steinberg::Linux::IRunLoop::iid, sizeof(Steinberg::TUID)) == 0) {
            offered_loop->addRef();
            *obj = offered_loop;
            return Steinberg::kResultOk;
        }
        if (std::memcmp(interface_id, Steinberg::Vst::IComponentHandler::iid, sizeof(Steinberg::TUID)) == 0 ||
            std::memcmp(interface_id, Steinberg::FUnknown::iid, sizeof(Steinberg::TUID)) == 0) {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            addRef();
            return Steinberg::kResultOk;
        }
        if (std::memcmp(interface_id, Steinberg::Vst::IComponentHandler2::iid, sizeof(Steinberg::TUID)) == 0) {
            *obj = static_cast<Steinberg::Vst::IComponentHandler2*>(this);
            addRef();
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return take(); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(give_back() + 1); }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override {
        const std::lock_guard lock(mutex_);
        check_outside("beginEdit");
        calls.push_back({'b', id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue v) override {
        const std::lock_guard lock(mutex_);
        check_outside("performEdit");
        calls.push_back({'p', id, v});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override {
        const std::lock_guard lock(mutex_);
        check_outside("endEdit");
        calls.push_back({'e', id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override {
        {
            const std::lock_guard lock(mutex_);
            check_outside("restartComponent");
            restart_flags.push_back(flags);
            restart_threads.push_back(std::this_thread::get_id());
        }
        told_.notify_all();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override {
        const std::lock_guard lock(mutex_);
        check_outside("setDirty");
        if (state != 0) ++dirty_marks;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kResultOk; }

private:
    void check_outside(const char* callback) {
        const char* inside = inside_call.load();
        if (inside == nullptr) return;
        breaches.push_back(std::string(callback) + " inside " + inside);
        if (on_breach) on_breach(breaches.back());
    }
    std::mutex mutex_;
    std::condition_variable told_;
};

// Marks one of the host's calls into the plug-in as running, so that a call back inside it is
// caught.
class InsideHostCall {
public:
    InsideHostCall(Handler& handler, const char* name) : handler_(handler), previous_(handler.inside_call.load()) {
        handler_.inside_call.store(name);
    }
    ~InsideHostCall() { handler_.inside_call.store(previous_); }
    InsideHostCall(const InsideHostCall&) = delete;
    InsideHostCall& operator=(const InsideHostCall&) = delete;

private:
    Handler& handler_;
    const char* previous_;
};

// The host's run loop: the timers and descriptor watches a plug-in registered, each timer with
// its interval, and any call made from a thread other than the one that made the loop.
class RunLoop final : public Unknown<Steinberg::Linux::IRunLoop> {
public:
    struct Timer {
        Steinberg::Linux::ITimerHandler* handler;
        Steinberg::Linux::TimerInterval interval;
    };
    struct Watch {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    RunLoop() : Unknown("the run loop") {}
    std::vector<Timer> timers;
    std::vector<Watch> watches;
    int off_thread_calls = 0;

    // The plug-in's last reference may go only once nothing of its is registered: the host would
    // fire a timer or watch of an object that no longer holds it.
    Steinberg::uint32 PLUGIN_API release() override {
        const int left = give_back();
        if (left == 0 && (!timers.empty() || !watches.empty())) {
            reference_faults()("the run loop was let go while a timer or event handler was still registered with it");
        }
        return static_cast<Steinberg::uint32>(left + 1);
    }

    // The first timer registered and still there, if any.
    [[nodiscard]] Steinberg::Linux::ITimerHandler* timer() const {
        return timers.empty() ? nullptr : timers.front().handler;
    }
    // Runs every timer once, as a loop does when their intervals have passed.
    void fire_timers() {
        const std::vector<Timer> now = timers;  // a handler may unregister itself
        for (const Timer& t : now) t.handler->onTimer();
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override {
        check_thread();
        if (handler == nullptr) return Steinberg::kInvalidArgument;
        watches.push_back({handler, fd});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override {
        check_thread();
        std::erase_if(watches, [&](const Watch& w) { return w.handler == handler; });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override {
        check_thread();
        if (handler == nullptr) return Steinberg::kInvalidArgument;
        timers.push_back({handler, ms});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override {
        check_thread();
        std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
        return Steinberg::kResultOk;
    }

private:
    void check_thread() {
        if (std::this_thread::get_id() != owner_) ++off_thread_calls;
    }
    std::thread::id owner_ = std::this_thread::get_id();
};

// What a view's IPlugView::setFrame receives: the frame, which offers the host's run loop and
// hands a view's resize request to `on_resize` (refused without one).
class Frame final : public Steinberg::IPlugFrame, public Counted {
public:
    explicit Frame(RunLoop& loop) : Counted("the view's frame"), loop_(loop) {}
    std::function<Steinberg::tresult(Steinberg::IPlugView*, Steinberg::ViewRect*)> on_resize;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override {
        if (std::memcmp(interface_id, Steinberg::Linux::IRunLoop::iid, sizeof(Steinberg::TUID)) == 0) {
            loop_.addRef();
            *obj = &loop_;
            return Steinberg::kResultOk;
        }
        if (std::memcmp(interface_id, Steinberg::IPlugFrame::iid, sizeof(Steinberg::TUID)) == 0 ||
            std::memcmp(interface_id, Steinberg::FUnknown::iid, sizeof(Steinberg::TUID)) == 0) {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return take(); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(give_back() + 1); }
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* size) override {
        return on_resize ? on_resize(view, size) : Steinberg::kResultFalse;
    }

private:
    RunLoop& loop_;
};

// The context initialize receives. Like the SDK's hosts it is an IHostApplication; some hosts also
// offer their run loop here (then `offered_loop` is set), most only on a view's frame.
class HostApplication final : public Steinberg::Vst::IHostApplication, public Counted {
public:
    HostApplication() : Counted("the host application") {}
    Steinberg::Linux::IRunLoop* offered_loop = nullptr;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override {
        if (std::memcmp(interface_id, Steinberg::Vst::IHostApplication::iid, sizeof(Steinberg::TUID)) == 0 ||
            std::memcmp(interface_id, Steinberg::FUnknown::iid, sizeof(Steinberg::TUID)) == 0) {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        if (offered_loop != nullptr &&
            std::memcmp(interface_id, Steinberg::Linux::IRunLoop::iid, sizeof(Steinberg::TUID)) == 0) {
            offered_loop->addRef();
            *obj = offered_loop;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return take(); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(give_back() + 1); }
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override {
        static constexpr char text[] = "kavri-host";
        for (std::size_t i = 0; i < sizeof text; ++i) name[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
        return Steinberg::kResultOk;
    }
    // Messages and attribute lists are for plug-ins split in two; this host has none to give.
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNotImplemented;
    }
};

#pragma GCC diagnostic pop

}  // namespace kavri_host::vst3
