/*
 * Drives one VST3 plug-in the way a host would: opens it, describes it, runs audio blocks through
 * it and saves or loads its state. open_vst3_plugin builds the instance step by step, and the
 * destructor undoes whatever steps were reached. activate must succeed before process is called;
 * process does its plug-in calls on audio_, while between_blocks fires the plug-in's timers and
 * then answers its restart requests by re-activating. The calls share handler_, which records what
 * the plug-in calls back, and the flags initialized_, active_ and processing_, which say what has
 * to be undone. Refusals that need not stop the run go to problem.
 */
#include "tools/kavri-host/vst3_instance.h"

#include "framework/src/clap/event_translation.h"
#include "framework/src/vst3/string16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

namespace kavri_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// These two size the flat table midi_params_, indexed channel * 130 + control: channel 2, control
// 7 is entry 267 of 2080.
constexpr int midi_channels = 16;
// Channel pressure and pitch bend take 128 and 129, the SDK's kAfterTouch and kPitchBend, so
// process can look them up like any controller.
constexpr int midi_controls = 130;  // controllers 0..127, channel pressure, pitch bend

// A successful queryInterface adds a reference, so the caller owns the pointer it gets and must
// release it. A null object or a refusal gives null.
template <class Interface>
Interface* query(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid, &found) != kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

// Names a result for messages, since the SDK's numeric codes differ between platforms. An unlisted
// code keeps its number, as in "result 42".
std::string result_name(tresult result) {
    switch (result) {
    case kResultOk: return "kResultOk";
    case kResultFalse: return "kResultFalse";
    case kInvalidArgument: return "kInvalidArgument";
    case kNotImplemented: return "kNotImplemented";
    case kInternalError: return "kInternalError";
    case kNotInitialized: return "kNotInitialized";
    case kOutOfMemory: return "kOutOfMemory";
    case kNoInterface: return "kNoInterface";
    default: return "result " + std::to_string(result);
    }
}

// Gives 32 lower-case digits in the order the bytes are stored. The cast to unsigned char matters
// where char is signed: a byte 0xF0 would otherwise widen to fffffff0 and be cut to "ff" by the
// three-byte buffer.
std::string hex(const TUID id) {
    std::string out;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(id[i]));
        out += two;
    }
    return out;
}

// The class id as text where every byte is printable ASCII, else empty.
std::string printable(const TUID id) {
    std::string out;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        if (c < 0x20 || c > 0x7E) return {};
        out += static_cast<char>(c);
    }
    return out;
}

// The factory's text fields have a fixed size and may be full with no terminator, so the length
// search stops at the capacity.
std::string cut(const char8* text, std::size_t capacity) { return {text, strnlen(text, capacity)}; }

std::string param_flag_names(int32 flags) {
    static const std::pair<int32, const char*> names[] = {
        {ParameterInfo::kCanAutomate, "can_automate"}, {ParameterInfo::kIsReadOnly, "read_only"},
        {ParameterInfo::kIsWrapAround, "wrap_around"}, {ParameterInfo::kIsList, "list"},
        {ParameterInfo::kIsHidden, "hidden"},          {ParameterInfo::kIsProgramChange, "program_change"},
        {ParameterInfo::kIsBypass, "bypass"},
    };
    return flag_names(flags, names);
}

}  // namespace

// The thread that constructs the instance counts as the main thread from here on; take_restarts
// compares the plug-in's calls with it.
Vst3Instance::Vst3Instance() : main_thread_(std::this_thread::get_id()) {
    // Set before initialize is called, so a plug-in that asks the host application for a run loop
    // gets one even before it has a view.
    context_.offered_loop = &loop_;
    // The handler calls this with its own lock held, possibly on a thread of the plug-in, so
    // problem must not call back into the handler.
    handler_.on_breach = [this](const std::string& breach) { problem(breach + " (a call back before the host's call returned)"); };
}

// Also cleans up after an open that failed half way, so each step first tests whether it was
// reached. The order runs backwards through the set-up: processing stops, the view goes, the
// handler is withdrawn, then the component is terminated and released. The host objects are
// members and are destroyed after this body, which is when they report references still held.
Vst3Instance::~Vst3Instance() {
    close_editor();
    if (active_) deactivate();
    if (view_ != nullptr) {
        // Clearing the frame first gives the plug-in the chance to unregister its timers and drop
        // the run loop while both still exist.
        view_->setFrame(nullptr);
        view_->release();
    }
    if (controller_ != nullptr) controller_->setComponentHandler(nullptr);
    // terminate pairs with a successful initialize; a component whose initialize failed is just
    // released.
    if (initialized_) component_->terminate();
    // These pointers may all lead to one object, but each came with a reference of its own, so
    // each is released once. The component goes last, after the interfaces queried from it.
    for (FUnknown* p : std::initializer_list<FUnknown*>{mapping_, units_, controller_, processor_, component_}) {
        if (p != nullptr) p->release();
    }
}

std::unique_ptr<PluginInstance> open_vst3_plugin(const std::string& path, const std::optional<std::string>& id,
                                                 std::string& error) {
    // Owned from the start, so every early return below runs the destructor on as much as has been
    // set up, and the caller gets null with error filled in.
    std::unique_ptr<Vst3Instance> instance(new Vst3Instance());
    instance->module_ = Vst3Module::open(path, error);
    if (!instance->module_) return nullptr;
    IPluginFactory& factory = *instance->module_->factory();
    IPluginFactory2* factory2 = instance->module_->factory2();
    bool found = false;
    // Stops at the first class that fits. Without an id that is the first audio effect class
    // listed; if two classes share a name, the earlier one wins.
    for (int32 i = 0; i < factory.countClasses() && !found; ++i) {
        PClassInfo2 info;
        if (factory2 != nullptr) {
            // A class whose info is refused is passed over, and the search goes on.
            if (factory2->getClassInfo2(i, &info) != kResultOk) continue;
        } else {
            PClassInfo plain;
            if (factory.getClassInfo(i, &plain) != kResultOk) continue;
            // The older class info has no flags, subcategories, vendor, version or SDK version, so
            // those become 0 and empty text, and the later code can use one type for both cases.
            info = PClassInfo2(plain.cid, plain.cardinality, plain.category, plain.name, 0, "", "", "", "");
        }
        if (std::strncmp(info.category, kVstAudioEffectClass, sizeof info.category) != 0) continue;
        // The id may be given in three forms: the 32 hex digits in lower case, the class id as
        // text, or the class name. Each comparison is exact, so upper-case hex does not match.
        if (id && *id != hex(info.cid) && *id != printable(info.cid) && *id != cut(info.name, sizeof info.name)) {
            continue;
        }
        instance->class_info_ = info;
        found = true;
    }
    if (!found) {
        error = path + ": no matching \"Audio Module Class\" in the factory";
        return nullptr;
    }
    void* object = nullptr;
    const tresult created = factory.createInstance(instance->class_info_.cid, IComponent::iid, &object);
    // The pointer is tested as well as the result, because a factory could report success and
    // still leave it null.
    if (created != kResultOk || object == nullptr) {
        error = path + ": createInstance returned " + result_name(created);
        return nullptr;
    }
    instance->component_ = static_cast<IComponent*>(object);
    const tresult initialized = instance->component_->initialize(&instance->context_);
    if (initialized != kResultOk) {
        error = path + ": initialize returned " + result_name(initialized);
        // initialized_ is still false here, so the destructor releases the component without
        // calling terminate.
        return nullptr;
    }
    instance->initialized_ = true;
    instance->processor_ = query<IAudioProcessor>(instance->component_);
    // Only single-component plug-ins: the component is its own edit controller.
    instance->controller_ = query<IEditController>(instance->component_);
    // By now initialize has succeeded, so this return terminates the component and releases
    // whichever of the two interfaces was found.
    if (instance->processor_ == nullptr || instance->controller_ == nullptr) {
        error = path + ": the component is not also its audio processor and edit controller";
        return nullptr;
    }
    // Unit info and MIDI mapping are optional. When null, the unit list is empty and no controller
    // reaches a parameter.
    instance->units_ = query<IUnitInfo>(instance->controller_);
    instance->mapping_ = query<IMidiMapping>(instance->controller_);
    {
        // The mark covers just this call: a callback made while it lasts is recorded as a breach,
        // and the end of the scope restores the previous mark.
        const vst3::InsideHostCall inside(instance->handler_, "setComponentHandler");
        instance->controller_->setComponentHandler(&instance->handler_);
    }
    // A view gets the frame, and with it the run loop, before it is ever attached.
    instance->view_ = instance->controller_->createView(ViewType::kEditor);
    if (instance->view_ != nullptr) instance->view_->setFrame(&instance->frame_);
    // The mapping is asked once, on the main thread; process only looks it up.
    instance->midi_params_.assign(midi_channels * midi_controls, std::nullopt);
    // Entries start out empty, and stay so for controllers the plug-in declines or when it has no
    // mapping at all. Assignments are asked for event bus 0.
    if (instance->mapping_ != nullptr) {
        for (int channel = 0; channel < midi_channels; ++channel) {
            for (int control = 0; control < midi_controls; ++control) {
                ParamID number = 0;
                if (instance->mapping_->getMidiControllerAssignment(
                        0, static_cast<int16>(channel), static_cast<CtrlNumber>(control), number) == kResultOk) {
                    instance->midi_params_[static_cast<std::size_t>(channel * midi_controls + control)] = number;
                }
            }
        }
    }
    return instance;
}

std::optional<ParamID> Vst3Instance::midi_param(int channel, int control) const {
    // Out of range gets the same answer as unmapped. Without the test on control, channel 0 with
    // control 130 would read entry 130, which is channel 1's control 0.
    if (channel < 0 || channel >= midi_channels || control < 0 || control >= midi_controls) return std::nullopt;
    return midi_params_[static_cast<std::size_t>(channel * midi_controls + control)];
}

// ---- description -----------------------------------------------------------------------------

nlohmann::ordered_json Vst3Instance::describe() {
    // An ordered_json keeps its keys in insertion order, so the output follows the order of the
    // calls below.
    nlohmann::ordered_json out;
    describe_class(out);
    out["buses"] = describe_buses();
    out["latency"] = latency();
    out["tail"] = processor_->getTailSamples();
    out["sample_sizes"] = {{"32", processor_->canProcessSampleSize(kSample32) == kResultOk},
                           {"64", processor_->canProcessSampleSize(kSample64) == kResultOk}};
    out["params"] = describe_params();
    out["units"] = describe_units();
    out["midi_mapping"] = describe_midi_mapping();
    return out;
}

void Vst3Instance::describe_class(nlohmann::ordered_json& out) {
    PFactoryInfo factory_info;
    // A factory that refuses its info leaves the "factory" key out altogether.
    if (module_->factory()->getFactoryInfo(&factory_info) == kResultOk) {
        out["factory"] = {{"vendor", cut(factory_info.vendor, sizeof factory_info.vendor)},
                          {"url", cut(factory_info.url, sizeof factory_info.url)},
                          {"email", cut(factory_info.email, sizeof factory_info.email)},
                          {"flags", factory_info.flags}};
    }
    out["class_count"] = module_->factory()->countClasses();
    // This is the info open_vst3_plugin kept when it chose the class, so the factory is not
    // searched again.
    const PClassInfo2& c = class_info_;
    out["class"] = {{"cid", hex(c.cid)},
                    {"cid_text", printable(c.cid)},
                    {"name", cut(c.name, sizeof c.name)},
                    {"vendor", cut(c.vendor, sizeof c.vendor)},
                    {"version", cut(c.version, sizeof c.version)},
                    {"category", cut(c.category, sizeof c.category)},
                    {"subcategories", cut(c.subCategories, sizeof c.subCategories)},
                    {"sdk_version", cut(c.sdkVersion, sizeof c.sdkVersion)},
                    {"cardinality", c.cardinality},
                    {"flags", c.classFlags}};
}

// Walks the four pairs of media type and direction, and the index starts again at 0 in each. A
// refused bus is reported and left out, so the indices listed can have gaps.
nlohmann::json Vst3Instance::describe_buses() {
    nlohmann::json buses = nlohmann::json::array();
    for (const MediaType media : {kAudio, kEvent}) {
        for (const BusDirection direction : {kInput, kOutput}) {
            const int32 count = component_->getBusCount(media, direction);
            for (int32 i = 0; i < count; ++i) {
                BusInfo bus{};
                if (component_->getBusInfo(media, direction, i, bus) != kResultOk) {
                    problem("getBusInfo refused a bus it counted");
                    continue;
                }
                buses.push_back({{"media", media == kAudio ? "audio" : "event"},
                                 {"direction", direction == kInput ? "input" : "output"},
                                 {"index", i},
                                 {"name", framework::vst3::utf8_from_utf16(bus.name, 128)},
                                 {"channels", bus.channelCount},
                                 {"type", bus.busType == kMain ? "main" : "aux"},
                                 {"flags", bus.flags}});
            }
        }
    }
    return buses;
}

// Each parameter with its current value, that value's text, and the text parsed back.
nlohmann::json Vst3Instance::describe_params() {
    nlohmann::json params = nlohmann::json::array();
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo p{};
        if (controller_->getParameterInfo(i, p) != kResultOk) {
            problem("getParameterInfo refused index " + std::to_string(i));
            continue;
        }
        // The lambda ends the host-call mark as soon as the value is back, so the text conversions
        // below run without it.
        const ParamValue value = [&] {
            const vst3::InsideHostCall inside(handler_, "getParamNormalized");
            return controller_->getParamNormalized(p.id);
        }();
        String128 text{};
        // Null means the plug-in gave no text, which differs from an empty text. In the same way
        // text_value stays null if its own text cannot be parsed back. Rounding can show here:
        // 0.3333 displayed as 33 % may read back as 0.33.
        nlohmann::json shown = nullptr;
        nlohmann::json read_back = nullptr;
        if (controller_->getParamStringByValue(p.id, value, text) == kResultOk) {
            shown = framework::vst3::utf8_from_utf16(text, 128);
            ParamValue back = 0.0;
            if (controller_->getParamValueByString(p.id, text, back) == kResultOk) read_back = back;
        }
        params.push_back({{"index", i},
                          {"id", p.id},
                          {"title", framework::vst3::utf8_from_utf16(p.title, 128)},
                          {"short_title", framework::vst3::utf8_from_utf16(p.shortTitle, 128)},
                          {"units", framework::vst3::utf8_from_utf16(p.units, 128)},
                          {"step_count", p.stepCount},
                          {"default", p.defaultNormalizedValue},
                          {"flags", param_flag_names(p.flags)},
                          {"unit_id", p.unitId},
                          {"value", value},
                          {"text", shown},
                          {"text_value", read_back}});
    }
    return params;
}

nlohmann::json Vst3Instance::describe_units() {
    nlohmann::json units = nlohmann::json::array();
    // Without unit info the result is an empty array, not null.
    if (units_ != nullptr) {
        for (int32 i = 0; i < units_->getUnitCount(); ++i) {
            UnitInfo u{};
            if (units_->getUnitInfo(i, u) != kResultOk) {
                problem("getUnitInfo refused index " + std::to_string(i));
                continue;
            }
            units.push_back({{"id", u.id},
                             {"parent", u.parentUnitId},
                             {"name", framework::vst3::utf8_from_utf16(u.name, 128)},
                             {"program_list", u.programListId}});
        }
    }
    return units;
}

// Reads the table filled at open and makes no call into the plug-in. Unmapped controllers are left
// out; the rest come by channel, then by control.
nlohmann::json Vst3Instance::describe_midi_mapping() const {
    nlohmann::json mapping = nlohmann::json::array();
    for (int channel = 0; channel < midi_channels; ++channel) {
        for (int control = 0; control < midi_controls; ++control) {
            if (const auto number = midi_param(channel, control)) {
                mapping.push_back({{"channel", channel}, {"control", control}, {"id", *number}});
            }
        }
    }
    return mapping;
}

// Takes what describe returns. On a const JSON object operator[] must find its key, so the keys
// read here have to exist; "factory", which can be absent, is not read.
void Vst3Instance::print_description(const nlohmann::ordered_json& d) {
    const auto& c = d["class"];
    std::cout << c["name"].get<std::string>() << ' ' << c["version"].get<std::string>() << " ("
              << c["cid"].get<std::string>() << ") by " << c["vendor"].get<std::string>() << '\n';
    std::cout << c["category"].get<std::string>() << ": " << c["subcategories"].get<std::string>() << '\n';
    std::cout << "buses: " << d["buses"].dump() << "\nunits: " << d["units"].dump() << '\n';
    // The printf rows follow the std::cout lines in order as long as the standard streams stay
    // synchronised, which is their default.
    std::printf("%-5s %-11s %-24s %-8s %-6s %9s %-28s %-8s  %s\n", "#", "id", "title", "units", "steps", "default",
                "flags", "unit", "text");
    for (const auto& p : d["params"]) {
        // get<std::string> throws on null, and text can be null, hence the is_string test. The
        // temporary strings live until the printf call ends, so their c_str pointers stay valid.
        std::printf("%-5d %-11u %-24s %-8s %-6d %9g %-28s %-8d  %s\n", p["index"].get<int>(),
                    p["id"].get<std::uint32_t>(), p["title"].get<std::string>().c_str(),
                    p["units"].get<std::string>().c_str(), p["step_count"].get<int>(), p["default"].get<double>(),
                    p["flags"].get<std::string>().c_str(), p["unit_id"].get<int>(),
                    p["text"].is_string() ? p["text"].get<std::string>().c_str() : "");
    }
}

std::vector<ParamName> Vst3Instance::param_names() {
    std::vector<ParamName> out;
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo p{};
        // A refused index is skipped without a report, unlike in describe_params.
        if (controller_->getParameterInfo(i, p) == kResultOk)
            out.push_back({p.id, framework::vst3::utf8_from_utf16(p.title, 128)});
    }
    return out;
}

// Lets the plug-in parse the text; the result is a normalised value, and empty means the plug-in
// did not accept the text.
std::optional<double> Vst3Instance::text_value(std::uint32_t id, const std::string& text) {
    String128 wide{};
    framework::vst3::copy_utf16(wide, 128, text);
    ParamValue value = 0.0;
    if (controller_->getParamValueByString(id, wide, value) != kResultOk) return std::nullopt;
    return value;
}

// Sets the values on the controller directly, not as points in a block. One refusal is reported
// and the remaining values are still set.
void Vst3Instance::set_values(const std::vector<std::pair<std::uint32_t, double>>& values) {
    for (const auto& [id, value] : values) {
        const tresult result = controller_->setParamNormalized(id, value);
        if (result != kResultOk)
            problem("setParamNormalized(" + std::to_string(id) + ") returned " + result_name(result));
    }
}

// ---- life cycle ------------------------------------------------------------------------------

bool Vst3Instance::activate(double sample_rate, std::uint32_t max_frames) {
    if (active_) problem("host error: activate while active");
    // Kept before anything can fail, because take_restarts re-activates with the same rate and
    // block size.
    sample_rate_ = sample_rate;
    max_frames_ = max_frames;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // VST3 wants arrangement, setup and bus activation done while the component is inactive, so
    // setActive(true) comes last. Any result but kResultOk ends the attempt here, and active_
    // remains false.
    const tresult arranged = processor_->setBusArrangements(nullptr, 0, &stereo, 1);
    if (arranged != kResultOk) {
        problem("setBusArrangements(no input, one stereo output) returned " + result_name(arranged));
        return false;
    }
    // max_frames is a promise to the plug-in: blocks later passed to process must not be longer.
    ProcessSetup setup{kRealtime, kSample32, static_cast<int32>(max_frames), sample_rate};
    const tresult set_up = processor_->setupProcessing(setup);
    if (set_up != kResultOk) {
        problem("setupProcessing returned " + result_name(set_up));
        return false;
    }
    // Buses start out inactive in VST3, so each one is switched on, event buses included. A
    // refusal is reported but does not stop the activation.
    for (const MediaType media : {kAudio, kEvent}) {
        for (const BusDirection direction : {kInput, kOutput}) {
            for (int32 i = 0; i < component_->getBusCount(media, direction); ++i) {
                if (component_->activateBus(media, direction, i, true) != kResultOk) {
                    problem("activateBus refused a bus it counted");
                }
            }
        }
    }
    const tresult activated = [&] {
        const vst3::InsideHostCall inside(handler_, "setActive");
        return component_->setActive(true);
    }();
    if (activated != kResultOk) {
        problem("setActive(true) returned " + result_name(activated));
        return false;
    }
    active_ = true;
    return true;
}

// Reverses the start: processing ends on the audio thread first, then the component goes inactive.
// Clearing processing_ makes the next block after a re-activation call setProcessing(true) again.
void Vst3Instance::deactivate() {
    if (processing_) {
        audio_.run([&] { processor_->setProcessing(false); });
        processing_ = false;
    }
    {
        const vst3::InsideHostCall inside(handler_, "setActive");
        component_->setActive(false);
    }
    active_ = false;
}

std::uint32_t Vst3Instance::latency() {
    // The mark turns a callback from inside this query into a recorded breach.
    const vst3::InsideHostCall inside(handler_, "getLatencySamples");
    return processor_->getLatencySamples();
}

bool Vst3Instance::process(const std::vector<HostEvent>& events, std::uint32_t frames, std::optional<double> tempo,
                           std::vector<float>& left, std::vector<float>& right) {
    // Both channels are sized to the block and zeroed, so a plug-in that writes nothing leaves
    // silence. The pointers below hold only while these vectors are not resized.
    left.assign(frames, 0.0F);
    right.assign(frames, 0.0F);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    vst3::Changes changes;
    // Maps a parameter to the index of its queue, so that each has one queue per block: events for
    // parameters 7, 9 and 7 give two queues, the first with two points.
    std::map<ParamID, std::size_t> queue_of;
    // An event adds at most one point and so at most one queue; with this room the queues are not
    // copied as they are added.
    changes.queues.reserve(events.size());
    const auto point = [&](ParamID id, std::uint32_t time, double value) {
        // The size is read before the queue is appended, so it is the new queue's index. For a
        // parameter already seen, emplace keeps the old entry and fresh is false.
        const auto [it, fresh] = queue_of.emplace(id, changes.queues.size());
        if (fresh) changes.queue(id);
        changes.queues[it->second].points.emplace_back(static_cast<int32>(time), value);
    };
    vst3::EventList notes;
    // Points and notes are appended in the order given. VST3 expects rising offsets within a
    // queue, so the events must come sorted by time.
    for (const HostEvent& e : events) {
        switch (e.kind) {
        case HostEvent::Kind::param: point(e.param, e.time, e.value); break;
        case HostEvent::Kind::midi: {
            // Controllers reach a VST3 plug-in as points of the parameters its MIDI mapping names.
            const int channel = e.status & 0x0F;
            // The status byte splits into message and channel: 0xB2 is a control change (0xB0) on
            // channel 2, counted from 0.
            const std::uint8_t kind = e.status & 0xF0;
            std::optional<ParamID> id;
            double value = 0.0;
            // data1 is the controller number and data2 its value, scaled so that 127 gives 1.0 and
            // 64 about 0.504.
            if (kind == 0xB0) {
                id = midi_param(channel, e.data1);
                value = e.data2 / 127.0;
            } else if (kind == 0xD0) {
                // Channel pressure has a single data byte, so the value is in data1.
                id = midi_param(channel, kAfterTouch);
                value = e.data1 / 127.0;
            } else if (kind == 0xE0) {
                // The bend has 14 bits, with data1 the low seven and data2 the high seven: 0 and
                // 64 give 64 << 7 | 0 = 8192, the centre.
                id = midi_param(channel, kPitchBend);
                // The CLAP side's mapping, 8192 exactly at the centre, so the two standards agree.
                value = framework::clap::normalised_pitch_bend(static_cast<std::uint32_t>(e.data2) << 7 | e.data1);
            }
            // Messages the plug-in has not mapped, and kinds not handled above, leave id empty and
            // are dropped.
            if (id) point(*id, e.time, value);
            break;
        }
        case HostEvent::Kind::note_on:
        case HostEvent::Kind::note_off:
            // A negative channel becomes 0, since a VST3 note event needs a real channel.
            notes.note(e.kind == HostEvent::Kind::note_on, static_cast<int32>(e.time), e.key,
                       static_cast<float>(e.velocity), static_cast<int16>(std::max<std::int16_t>(e.channel, 0)));
            break;
        case HostEvent::Kind::note_choke: break;  // VST3 has none; the command line refuses it
        }
    }

    ProcessContext context{};
    context.sampleRate = sample_rate_;
    context.projectTimeSamples = steady_time_;
    // Without a tempo the state stays 0: the transport is stopped and no tempo is marked valid.
    if (tempo) {
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        context.tempo = *tempo;
    }
    // Gives the plug-in somewhere to write its parameter output; the contents are discarded when
    // the block ends.
    vst3::Changes out_changes;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = static_cast<int32>(frames);
    data.numInputs = 0;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = &out_changes;
    data.inputEvents = &notes;
    data.processContext = &context;

    tresult result = kResultFalse;
    // The lambda uses locals by reference and result is read right after, so run has to finish it
    // before returning. setProcessing(true) is called here, on the first block after activation,
    // to keep it on the same thread as process. If it is refused, that is reported, process is
    // still called and the next block tries again.
    audio_.run([&] {
        if (!processing_) {
            const tresult started = processor_->setProcessing(true);
            processing_ = started == kResultOk;
            if (!processing_) problem("setProcessing(true) returned " + result_name(started));
        }
        result = processor_->process(data);
    });
    // Time advances even when process fails, so the next block's position still follows from the
    // frames requested so far.
    steady_time_ += frames;
    return result == kResultOk;
}

// Call this on the main thread with no block running. Timers fire first, so a restart that a timer
// requests on this thread is handled in the same call. failed is set on an error but not cleared
// here.
std::optional<LatencyChange> Vst3Instance::between_blocks(bool& failed) {
    // The host's run loop ticks: the plug-in's timers run here, on the main thread.
    loop_.fire_timers();
    return take_restarts(failed);
}

std::optional<LatencyChange> Vst3Instance::take_restarts(bool& failed) {
    bool latency_changed = false;
    bool off_main = false;
    // restarts_seen_ persists between calls, so each recorded restart is examined once. Flags and
    // threads are recorded in pairs, so one index serves both.
    for (; restarts_seen_ < handler_.restart_flags.size(); ++restarts_seen_) {
        if (handler_.restart_threads[restarts_seen_] != main_thread_) {
            off_main = true;
            problem("restartComponent called off the main thread");
        }
        // Several latency changes in one batch lead to a single re-activation.
        if ((handler_.restart_flags[restarts_seen_] & kLatencyChanged) != 0) latency_changed = true;
    }
    if (!latency_changed) return std::nullopt;
    // A host takes a new latency on by re-activating the processor.
    const std::uint32_t before = latency();
    deactivate();
    if (!activate(sample_rate_, max_frames_)) {
        // An empty result alone would look like no change, so failed tells the two apart. The
        // plug-in is left inactive.
        failed = true;
        return std::nullopt;
    }
    return LatencyChange{
        before, latency(),
        std::string("restartComponent(kLatencyChanged) on ") + (off_main ? "another thread" : "the main thread")};
}

// ---- state -----------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> Vst3Instance::save_state(std::size_t chunk) {
    // The stream lives on this stack frame, so the plug-in must drop any reference to it before
    // getState returns; one kept longer is reported when the stream is destroyed.
    vst3::MemoryStream stream;
    // A chunk limits how much one write accepts, to exercise plug-ins against short writes: with
    // 7, twenty bytes take three writes of 7, 7 and 6. Zero keeps the stream's own limit, and the
    // cap keeps the value within int32.
    if (chunk != 0) stream.max_chunk = static_cast<int32>(std::min<std::size_t>(chunk, 1 << 30));
    const tresult result = [&] {
        const vst3::InsideHostCall inside(handler_, "getState");
        return component_->getState(&stream);
    }();
    if (result != kResultOk) {
        problem("getState returned " + result_name(result));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.end());
}

bool Vst3Instance::load_state(const std::vector<std::uint8_t>& bytes, std::size_t chunk, std::string& why) {
    vst3::MemoryStream stream;
    stream.bytes.assign(bytes.begin(), bytes.end());
    // Here the limit makes reads short, for the component and for the controller after it.
    if (chunk != 0) stream.max_chunk = static_cast<int32>(std::min<std::size_t>(chunk, 1 << 30));
    const tresult result = [&] {
        const vst3::InsideHostCall inside(handler_, "setState");
        return component_->setState(&stream);
    }();
    // A refusal by the component fails the load, and the controller is not told.
    if (result != kResultOk) {
        why = "setState returned " + result_name(result);
        return false;
    }
    // The controller hears the same state, as it would were it an object of its own.
    stream.position = 0;
    // The component has moved the stream's position, so without the rewind above the controller
    // would start reading where it stopped.
    const tresult told = [&] {
        const vst3::InsideHostCall inside(handler_, "setComponentState");
        return controller_->setComponentState(&stream);
    }();
    // The component has already taken the state, so a refusal here is reported and the load still
    // counts as done.
    if (told != kResultOk) problem("setComponentState returned " + result_name(told));
    return true;
}

}  // namespace kavri_host
