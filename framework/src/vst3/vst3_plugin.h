// One VST3 instance around a framework::Plugin: processor and edit controller in one object, the
// host's calls turned into the plug-in's initialise, reset and process, parameter changes applied
// at their sample, the hidden MIDI parameters turned back into controller events (each reporting
// the value it last carried), the editor's gestures reported through the component handler, and
// latency changes, restored values and editor-only changes told to the host on a timer of its run
// loop, or by a thread of our own while it offers none, never from inside one of its calls into
// the plug-in.
// No exception leaves a host's call: each returns its failure value instead.
#pragma once

#include "framework/src/gui/editor_factory.h"
#include "framework/src/plugin/block_splitter.h"
#include "framework/src/plugin/gui_context.h"
#include "framework/src/plugin/plugin.h"
#include "framework/src/vst3/midi_params.h"
#include "framework/src/vst3/notice_courier.h"
#include "framework/src/vst3/sdk.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace framework::vst3 {

// The interfaces have no virtual destructors: lifetime goes through release(), never delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class Vst3Plugin final : public Steinberg::Vst::IComponent,
                         public Steinberg::Vst::IAudioProcessor,
                         public Steinberg::Vst::IProcessContextRequirements,
                         public Steinberg::Vst::IEditController,
                         public Steinberg::Vst::IUnitInfo,
                         public Steinberg::Vst::IMidiMapping,
                         public Steinberg::Linux::ITimerHandler {
public:
    // Main thread; the instance starts with one reference.
    explicit Vst3Plugin(std::unique_ptr<framework::Plugin> plugin);
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    [[nodiscard]] GuiContext& gui_context() noexcept { return gui_context_; }
    // Main thread: an attached editor view hands its frame on here, and null when it is removed.
    // A frame's run loop is preferred to the one the host context may offer, and left alone while
    // no view is attached: the host may take it down with the view.
    void frame_changed(Steinberg::IPlugFrame* frame);

    // FUnknown: any thread.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase: main thread.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent: main thread.
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID class_id) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& in,
                                                 Steinberg::Vst::RoutingInfo& out) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    // Shared by IComponent and IEditController: one object, one state. Main thread.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor: main thread, except process and setProcessing (audio thread).
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 input_count,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 output_count) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 size) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements: main thread, between initialize and setActive.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    // IEditController: main thread.
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 index,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                                                        Steinberg::Vst::String128 text) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* text,
                                                        Steinberg::Vst::ParamValue& value) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue value) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plain) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // IUnitInfo: main thread.
    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 index, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 index,
                                                     Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID list, Steinberg::int32 program,
                                                 Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID list, Steinberg::int32 program,
                                                 Steinberg::Vst::CString attribute,
                                                 Steinberg::Vst::String128 value) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID list,
                                                       Steinberg::int32 program) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID list, Steinberg::int32 program,
                                                      Steinberg::int16 pitch, Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID id) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 bus, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unit) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 list_or_unit, Steinberg::int32 program,
                                                     Steinberg::IBStream* data) override;

    // IMidiMapping: main thread.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 bus, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber control,
                                                              Steinberg::Vst::ParamID& id) override;

    // ITimerHandler: the host's run loop, on the main thread.
    void PLUGIN_API onTimer() override;

private:
    ~Vst3Plugin();

    struct Item {
        std::int32_t time = 0;
        std::uint32_t sequence = 0;
        params::Param* param = nullptr;  // set for a parameter point, else a note
        double value = 0.0;
        NoteEvent note;
    };

    [[nodiscard]] bool on_main_thread() const noexcept {
        return std::this_thread::get_id() == main_thread_.load(std::memory_order_acquire);
    }
    // Main thread: moves the timer to the frame's run loop, or else the handler's, or else the
    // host context's; with none of them, the courier carries the notices.
    void choose_run_loop();
    // Main thread: lets go of every run loop, the handler and the courier; what terminate does,
    // and what release does when the host never called it.
    void let_go_of_host();
    // Main thread, on the notice timer: the notices queued so far. Never inside one of the host's
    // calls into the plug-in, where a host may hold a lock that its handler takes too.
    void deliver_notices();
    // The courier's thread, while no run loop carries the timer and none of the host's calls that
    // give rise to notices (or that a host may hold a lock around) is running.
    void courier_delivers();
    // Either of the two: tells `handler` what is waiting.
    void tell(Steinberg::Vst::IComponentHandler& handler);
    // Main thread: the editor's gestures, told to the host.
    void send_gestures();
    // GUI (main) thread: an editor-only parameter changed.
    void hidden_param_changed();
    // Audio thread.
    Steinberg::tresult process_block(Steinberg::Vst::ProcessData& data);
    // The block's events and parameter points in time order; returns their count.
    std::size_t gather(const Steinberg::Vst::ProcessData& data, std::int32_t frames) noexcept;

    std::atomic<Steinberg::uint32> refs_{1};
    std::unique_ptr<framework::Plugin> plugin_;
    GuiContext gui_context_;
    std::shared_ptr<gui::EditorFactory> editor_factory_;
    LatencyChannel latency_;
    BlockSplitter splitter_;
    // The thread that called initialize: the host's main thread.
    std::atomic<std::thread::id> main_thread_{};
    double sample_rate_ = 44100.0;
    bool active_ = false;
    Steinberg::Vst::UnitID selected_unit_ = Steinberg::Vst::kRootUnitId;
    // What the hidden MIDI parameters report; written by process.
    MidiParamValues midi_values_;

    // restartComponent flags and the dirty mark waiting for a moment the host may hear them.
    std::atomic<Steinberg::int32> pending_restart_{0};
    std::atomic<bool> pending_dirty_{false};

    Steinberg::Vst::IComponentHandler* handler_ = nullptr;
    Steinberg::Linux::IRunLoop* context_run_loop_ = nullptr;
    Steinberg::Linux::IRunLoop* frame_run_loop_ = nullptr;
    Steinberg::Linux::IRunLoop* handler_run_loop_ = nullptr;
    Steinberg::Linux::IRunLoop* timer_loop_ = nullptr;  // the one our timer is registered with

    // Audio-thread scratch, sized at construction so process never allocates.
    std::vector<Item> items_;

    // Declared last, so that it stops before anything it reads goes.
    NoticeCourier courier_;
};

#pragma GCC diagnostic pop

}  // namespace framework::vst3
