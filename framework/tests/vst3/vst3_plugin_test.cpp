// Drives the VST3 wrapper through its factory with a small plug-in of its own, as a host would.
#include "framework/src/param_map/host_number.h"
#include "framework/src/plugin/plugin.h"
#include "framework/tests/support/test_plugin.h"
#include "framework/src/vst3/midi_params.h"
#include "framework/src/vst3/string16.h"
#include "framework/src/vst3/vst3_factory.h"
#include "framework/src/vst3/vst3_plugin.h"
#include "tools/kavri-host/vst3_host_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace framework::vst3 {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kavri_host::vst3;

using testing::TestPlugin;

// Points at the plug-in object made last without owning it. It is good only as long as the wrapper
// that took the object lives, so SetUp reads it right after creating an instance.
TestPlugin* last_created = nullptr;
// Makes the creation function below throw. A test that sets it has to clear it again, because
// later instances are made through the same definition.
bool creation_throws = false;

// A reference the plug-in takes on a host object and never gives back, or gives back once too
// often, fails the test it happens in.
const bool reference_faults_fail = [] {
    // Runs while the program's globals are initialised, so the hook is in place before the first
    // test creates a host object.
    reference_faults() = [](const std::string& fault) { ADD_FAILURE() << fault; };
    // The value has no use of its own; a global needs an initialiser, and that is what gets the
    // lambda run.
    return true;
}();

// The null pointer marks the end of the list, since no length goes with it.
const char* const features[] = {"instrument", nullptr};
// The factory test compares against these texts, so a change here needs the same change there. The
// sixteen characters are the class id and have no terminating zero, which is why it is compared
// with memcmp.
const PluginInfo info{"Test",
                      "Vendor",
                      "1.2.3",
                      "https://example.invalid",
                      "a@example.invalid",
                      "com.example.test",
                      "A test",
                      features,
                      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'},
                      "Instrument|Synth"};

// Builds the plug-in object for an instance and leaves a pointer to it in last_created, which
// gives the tests a way to look behind the wrapper.
const PluginDefinition definition{info, [] {
                                      // Throws before last_created is touched, so a failed
                                      // creation leaves the pointer at the instance made before.
                                      if (creation_throws) throw std::runtime_error("no instance today");
                                      auto plugin = std::make_unique<TestPlugin>();
                                      // Has to come before the move in the next line, after which
                                      // plugin is null.
                                      last_created = plugin.get();
                                      return std::unique_ptr<Plugin>(std::move(plugin));
                                  }};

// A host application that offers its run loop, as some hosts do.
struct Context {
    // Declared before the application that points at it, so it is destroyed after it.
    RunLoop loop;
    HostApplication application;
    // The application keeps the address of the loop beside it, so a copied Context would still
    // point at the loop of the one it was copied from.
    Context() { application.offered_loop = &loop; }
};

// Gives each test a fresh instance, made through the factory and reached through three of its
// interfaces. Tests that go through several hosts call TearDown and SetUp themselves to get
// another instance, so both must work more than once in a test.
class Vst3WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* obj = nullptr;
        // Hands over the first reference. The two queryInterface calls below each add one, and
        // TearDown gives back all three.
        ASSERT_EQ(factory_.createInstance(info.vst3_class_id.data(), IComponent::iid, &obj), kResultOk);
        // A cast from void* is right only for the very interface that was asked for, so each
        // pointer is cast to the type whose iid was passed.
        component_ = static_cast<IComponent*>(obj);
        ASSERT_EQ(component_->queryInterface(IAudioProcessor::iid, &obj), kResultOk);
        processor_ = static_cast<IAudioProcessor*>(obj);
        ASSERT_EQ(component_->queryInterface(IEditController::iid, &obj), kResultOk);
        controller_ = static_cast<IEditController*>(obj);
        // Taken while last_created still belongs to this instance; the next creation overwrites
        // it.
        plugin_ = last_created;
    }
    // Ends the instance in the order a host uses, terminate and then the releases. Tests that
    // release the instance themselves set the pointers to null, and the null checks then skip
    // these steps.
    void TearDown() override {
        // Several tests have already called terminate by now, so the wrapper has to accept a
        // second call.
        if (component_ != nullptr) component_->terminate();
        // Checked between terminate and the releases, because terminate alone must make the
        // wrapper let go of the handler.
        EXPECT_EQ(handler_.held(), 0) << "the handler is still held after terminate";
        // The list names its element type because the three pointers have different types and
        // share only the base FUnknown.
        for (FUnknown* p : std::initializer_list<FUnknown*>{processor_, controller_, component_}) {
            if (p != nullptr) p->release();
        }
        // With the pointers null, another TearDown without a SetUp in between releases nothing
        // twice.
        component_ = nullptr;
        processor_ = nullptr;
        controller_ = nullptr;
    }

    // Takes the instance to the point where process may be called. Tests that need something
    // between the two steps call initialize and activate on their own.
    void start(FUnknown* context = nullptr) {
        initialize(context);
        activate();
    }
    void initialize(FUnknown* context = nullptr) {
        // An ASSERT in a helper leaves the helper and not the test, so a test goes on after a
        // failure here.
        ASSERT_EQ(component_->initialize(context), kResultOk);
        ASSERT_EQ(controller_->setComponentHandler(&handler_), kResultOk);
    }
    // VST3 fixes this order: the setup while the component is inactive, then setActive, then
    // setProcessing.
    void activate() {
        // Blocks may have up to 512 frames; the tests stay at 64 or below. The rate is the one the
        // life cycle test looks for in the plug-in.
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        ASSERT_EQ(processor_->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component_->setActive(true), kResultOk);
        ASSERT_EQ(processor_->setProcessing(true), kResultOk);
    }

    // Runs one block with a stereo output and no input bus. Null for changes or events stands for
    // a host that sends none, and the audio stays in left_ and right_ for the test to read.
    tresult process(std::int32_t frames, Changes* changes = nullptr, EventList* events = nullptr) {
        // The level lies between 0 and 1, so a sample that is still -1 afterwards was not written.
        left_.assign(static_cast<std::size_t>(frames), -1.0F);
        right_.assign(static_cast<std::size_t>(frames), -1.0F);
        float* channels[2] = {left_.data(), right_.data()};
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        // Zeroing the structure leaves the input count and the process context empty, so the
        // plug-in gets no tempo from here.
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numOutputs = 1;
        data.outputs = &out;
        data.inputParameterChanges = changes;
        data.inputEvents = events;
        return processor_->process(data);
    }

    // The factory is the first member and the handler the second, so both are still there when
    // TearDown releases the instance.
    Vst3Factory factory_{definition};
    Handler handler_;
    // Three views of one object, with a reference held through each.
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
    TestPlugin* plugin_ = nullptr;
    // Filled by the tests that ask for it. They release it themselves, as TearDown does not look
    // at it.
    IUnitInfo* units_ = nullptr;
    std::vector<float> left_, right_;
};

// Translates an index into the number the host uses for that parameter. The indices follow the
// order of the table in TestPlugin: 0 is the level, 1 the switch and 2 the order.
std::uint32_t number_of(IEditController* controller, int32 index) {
    ParameterInfo p{};
    // A failure is recorded but does not stop the test, which then goes on with the zero from the
    // line above unless the call wrote something else.
    EXPECT_EQ(controller->getParameterInfo(index, p), kResultOk);
    return p.id;
}

// Compares what the factory reports with the texts in info, then asks it for a class it does not
// have.
TEST_F(Vst3WrapperTest, FactoryDescribesOneClassAndCreatesOnlyIt) {
    PFactoryInfo f{};
    ASSERT_EQ(factory_.getFactoryInfo(&f), kResultOk);
    EXPECT_STREQ(f.vendor, "Vendor");
    EXPECT_STREQ(f.url, "https://example.invalid");
    EXPECT_STREQ(f.email, "a@example.invalid");
    EXPECT_EQ(factory_.countClasses(), 1);

    PClassInfo2 c{};
    ASSERT_EQ(factory_.getClassInfo2(0, &c), kResultOk);
    EXPECT_EQ(std::memcmp(c.cid, "abcdefghijklmnop", 16), 0);
    EXPECT_STREQ(c.category, "Audio Module Class");
    EXPECT_STREQ(c.name, "Test");
    EXPECT_STREQ(c.subCategories, "Instrument|Synth");
    EXPECT_STREQ(c.vendor, "Vendor");
    EXPECT_STREQ(c.version, "1.2.3");
    PClassInfoW w{};
    ASSERT_EQ(factory_.getClassInfoUnicode(0, &w), kResultOk);
    EXPECT_EQ(utf8_from_utf16(w.name), "Test");
    // With a single class, index 1 is the first one out of range.
    EXPECT_NE(factory_.getClassInfo2(1, &c), kResultOk);

    // Starts as a non-null value, so the null check below shows that the refused call cleared it.
    void* obj = reinterpret_cast<void*>(1);
    // These are the sixteen characters of the real id in reverse, so the length is right and the
    // class unknown.
    EXPECT_NE(factory_.createInstance("ponmlkjihgfedcba", IComponent::iid, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    void* factory3 = nullptr;
    EXPECT_EQ(factory_.queryInterface(IPluginFactory3::iid, &factory3), kResultOk);
}

// Pins the fixed layout: a host can neither add buses nor change the width of the output.
TEST_F(Vst3WrapperTest, BusesAreOneStereoOutputAndOneEventInput) {
    EXPECT_EQ(component_->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component_->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(component_->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component_->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(component_->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    ASSERT_EQ(component_->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(utf8_from_utf16(bus.name), "Note Input");
    // The only output has index 0, so 1 is already past the end.
    EXPECT_NE(component_->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);

    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    // No inputs and one stereo output is exactly the layout on offer, so this is accepted, while
    // the same request with mono must be refused.
    EXPECT_EQ(processor_->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
    EXPECT_NE(processor_->setBusArrangements(nullptr, 0, &mono, 1), kResultOk);
    EXPECT_EQ(processor_->canProcessSampleSize(kSample32), kResultOk);
    // The output is handed over as 32-bit floats, and a host has to learn that doubles are not
    // supported.
    EXPECT_NE(processor_->canProcessSampleSize(kSample64), kResultOk);
}

TEST_F(Vst3WrapperTest, ParametersThenHiddenMidiParametersAndTheUnitTree) {
    // The 2080 are 16 channels times 130 controls: the controllers 0 to 127, then channel pressure
    // as 128 and pitch bend as 129. They follow the plug-in's own three parameters.
    ASSERT_EQ(controller_->getParameterCount(), 3 + 2080);
    ParameterInfo level{}, on{}, order{}, first_midi{}, last_midi{};
    ASSERT_EQ(controller_->getParameterInfo(0, level), kResultOk);
    ASSERT_EQ(controller_->getParameterInfo(1, on), kResultOk);
    ASSERT_EQ(controller_->getParameterInfo(2, order), kResultOk);
    ASSERT_EQ(controller_->getParameterInfo(3, first_midi), kResultOk);
    // Index 2082 is the last one, so the next call, with 2083, must fail.
    ASSERT_EQ(controller_->getParameterInfo(3 + 2079, last_midi), kResultOk);
    EXPECT_NE(controller_->getParameterInfo(3 + 2080, last_midi), kResultOk);
    // Comparing the whole value also shows that kCanAutomate is missing, which is how the
    // non-automatable setting reaches the host.
    EXPECT_EQ(order.flags, ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly);
    EXPECT_NE(controller_->getParameterInfo(-1, last_midi), kResultOk);

    EXPECT_EQ(utf8_from_utf16(level.title), "Level");
    // The plug-in gives the unit as " dB" with a leading space, and the wrapper strips it for this
    // field.
    EXPECT_EQ(utf8_from_utf16(level.units), "dB");
    EXPECT_EQ(level.stepCount, 0);
    EXPECT_DOUBLE_EQ(level.defaultNormalizedValue, 0.25);
    EXPECT_EQ(level.flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(level.unitId, kRootUnitId);
    // One step means two states; the 0 steps of the level above mean a continuous range.
    EXPECT_EQ(on.stepCount, 1);

    // The hidden numbers fill the top of the 31-bit range: 0x7FFFF7E0 plus 2079 (0x81F) is
    // 0x7FFFFFFF. Projects refer to parameters by number, so a shift here would break saved
    // automation.
    EXPECT_EQ(first_midi.id, 0x7FFFF7E0u);
    EXPECT_EQ(last_midi.id, 0x7FFFFFFFu);
    EXPECT_EQ(first_midi.flags & ParameterInfo::kIsHidden, ParameterInfo::kIsHidden);
    EXPECT_EQ(utf8_from_utf16(last_midi.title), "MIDI Ch 16 Pitch Bend");
    // The bend rests in the middle of its range, unlike a controller that starts at zero.
    EXPECT_DOUBLE_EQ(last_midi.defaultNormalizedValue, 0.5);

    // Root, "Group" under it, "Inner" under "Group"; the switch sits in "Inner".
    ASSERT_EQ(component_->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units_)), kResultOk);
    // The switch is declared in "Group/Inner", and each part of that path becomes a unit below the
    // root.
    ASSERT_EQ(units_->getUnitCount(), 3);
    UnitInfo root{}, group{}, inner{};
    ASSERT_EQ(units_->getUnitInfo(0, root), kResultOk);
    ASSERT_EQ(units_->getUnitInfo(1, group), kResultOk);
    ASSERT_EQ(units_->getUnitInfo(2, inner), kResultOk);
    EXPECT_NE(units_->getUnitInfo(3, inner), kResultOk);
    EXPECT_EQ(root.id, kRootUnitId);
    EXPECT_EQ(root.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(utf8_from_utf16(group.name), "Group");
    EXPECT_EQ(group.parentUnitId, kRootUnitId);
    EXPECT_EQ(utf8_from_utf16(inner.name), "Inner");
    EXPECT_EQ(inner.parentUnitId, group.id);
    // A parameter belongs to the innermost unit of its path.
    EXPECT_EQ(on.unitId, inner.id);
    // Gives back the reference from queryInterface; without it the instance would outlive the
    // test.
    units_->release();
}

TEST_F(Vst3WrapperTest, UnitInfoAnswersTheUnitSelectedLast) {
    ASSERT_EQ(component_->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units_)), kResultOk);
    EXPECT_EQ(units_->getSelectedUnit(), kRootUnitId);
    UnitInfo inner{};
    // Index 2 is "Inner", the deepest unit of the tree, and its id is used rather than its index
    // because selectUnit takes ids.
    ASSERT_EQ(units_->getUnitInfo(2, inner), kResultOk);
    ASSERT_EQ(units_->selectUnit(inner.id), kResultOk);
    EXPECT_EQ(units_->getSelectedUnit(), inner.id);
    EXPECT_NE(units_->selectUnit(12345), kResultOk);  // no such unit: the selection stays
    EXPECT_EQ(units_->getSelectedUnit(), inner.id);
    ASSERT_EQ(units_->selectUnit(kRootUnitId), kResultOk);
    EXPECT_EQ(units_->getSelectedUnit(), kRootUnitId);
    units_->release();
}

// The tempo is the one part of the process context that reaches the plug-in, and all it asks for.
TEST_F(Vst3WrapperTest, TheProcessorAsksForTheTempoAndNothingElse) {
    IProcessContextRequirements* requirements = nullptr;
    ASSERT_EQ(component_->queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&requirements)),
              kResultOk);
    ASSERT_NE(requirements, nullptr);
    // An exact comparison, so a further requirement would fail here as well as a missing one.
    EXPECT_EQ(requirements->getProcessContextRequirements(), uint32{IProcessContextRequirements::kNeedTempo});
    requirements->release();

    start();
    // The qualifier picks the SDK's structure, because the framework has a ProcessContext of its
    // own that would be found first.
    Vst::ProcessContext context{};
    // In VST3 the state flags say which fields count; without this one the tempo below would mean
    // nothing.
    context.state = Vst::ProcessContext::kTempoValid;
    context.tempo = 90.0;
    left_.assign(16, 0.0F);
    right_.assign(16, 0.0F);
    float* channels[2] = {left_.data(), right_.data()};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = channels;
    // Built by hand because the fixture's process takes no context.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 16;
    data.numOutputs = 1;
    data.outputs = &out;
    data.processContext = &context;
    ASSERT_EQ(processor_->process(data), kResultOk);
    // The plug-in keeps the tempo as an optional, so this fails if no tempo arrived at all as well
    // as if it was a different one.
    EXPECT_EQ(plugin_->tempo_, 90.0);
}

// What a hidden controller reports is where the plug-in starts it, then the last value a block
// brought, so a host that sends every reported value back hands the plug-in what it has. The
// host's own setParamNormalized never reaches the plug-in and changes no report.
TEST_F(Vst3WrapperTest, HiddenControllersReportTheirStartThenTheLastValueReceived) {
    start();
    const std::uint32_t first = param_map::first_reserved_host_number;
    // Channels count from 0 here, so 0 is channel 1 and 2 is channel 3, as the names say.
    const std::uint32_t volume_1 = *midi_param_number(0, 7);
    const std::uint32_t volume_3 = *midi_param_number(2, 7);
    const std::uint32_t bend_3 = *midi_param_number(2, midi_pitch_bend_control);
    const std::uint32_t wheel_3 = *midi_param_number(2, 1);
    struct Start {
        std::uint32_t number;
        double value;
    };
    // The two volumes start at 0.75 because TestPlugin answers that for CC 7 on any channel. The
    // other two get the framework's own starts: the middle for the bend and zero for the wheel.
    for (const Start s : {Start{volume_1, 0.75}, Start{volume_3, 0.75}, Start{bend_3, 0.5}, Start{wheel_3, 0.0}}) {
        EXPECT_EQ(controller_->getParamNormalized(s.number), s.value) << s.number - first;
        ParameterInfo p{};
        // The hidden parameters follow the three of the plug-in in the order of their numbers.
        // Volume on channel 3 is 2 * 130 + 7 = 267 past the first, so its index is 270.
        ASSERT_EQ(controller_->getParameterInfo(static_cast<int32>(3 + s.number - first), p), kResultOk);
        EXPECT_EQ(p.id, s.number);
        EXPECT_EQ(p.defaultNormalizedValue, s.value) << s.number - first;
    }

    Changes changes;
    // Two points in one block: both become events, and the report keeps the later one, 0.3.
    changes.queue(volume_3).points = {{0, 0.2}, {7, 0.3}};
    changes.queue(bend_3).points = {{4, 2.0}};  // as the plug-in hears it: clamped
    changes.queue(wheel_3).points = {{5, std::numeric_limits<double>::quiet_NaN()}};  // never heard
    ASSERT_EQ(process(16, &changes), kResultOk);
    EXPECT_EQ(controller_->getParamNormalized(volume_3), 0.3);
    // The same controller on another channel keeps its start, so the values are held per channel.
    EXPECT_EQ(controller_->getParamNormalized(volume_1), 0.75);
    EXPECT_EQ(controller_->getParamNormalized(bend_3), 1.0);
    EXPECT_EQ(controller_->getParamNormalized(wheel_3), 0.0);
    // The call succeeds, as a host may send back what it read, but the report in the next line is
    // still the old value.
    ASSERT_EQ(controller_->setParamNormalized(wheel_3, 0.9), kResultOk);
    EXPECT_EQ(controller_->getParamNormalized(wheel_3), 0.0);
    ASSERT_EQ(plugin_->blocks_.size(), 1u);
    // Two for the volume and one for the bend; the NaN made none.
    EXPECT_EQ(plugin_->blocks_[0].events.size(), 3u);
}

// A hidden controller reports a value inside [0, 1] whatever a host sends it: the audio thread
// treats subnormals as zero, so a negative one passed a clamp's comparisons unchanged.
TEST_F(Vst3WrapperTest, HiddenControllersReportOnlyValuesInsideTheUnitRange) {
    start();
    const std::uint32_t wheel = *midi_param_number(0, 1);
    // The smallest positive subnormal; the line below is the smallest normal number, which has to
    // pass unchanged.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double small = std::numeric_limits<double>::min();
    struct Case {
        double sent, reported;
    };
    // Subnormals of either sign must read as 0, and so must negative values. At the other end 1 -
    // 2^-53 is the largest double below 1, and it must not be rounded up.
    for (const Case c : {Case{-tiny, 0.0}, Case{-small / 2, 0.0}, Case{-small, 0.0}, Case{-0.0, 0.0}, Case{tiny, 0.0},
                         Case{small, small}, Case{1.0 - 0x1p-53, 1.0 - 0x1p-53}, Case{-1e300, 0.0}}) {
        SCOPED_TRACE(c.sent);
        Changes changes;
        // The 0.5 comes first, so a report of 0 must come from the second point and not from a
        // value left by the case before.
        changes.queue(wheel).points = {{0, 0.5}, {3, c.sent}};
        ASSERT_EQ(process(8, &changes), kResultOk);
        const double reported = controller_->getParamNormalized(wheel);
        EXPECT_EQ(reported, c.reported);
        // Needed beside the comparison above, because -0.0 and 0.0 compare as equal.
        EXPECT_FALSE(std::signbit(reported));
    }
}

// Goes through the conversions a host uses for display and typed entry, with the texts and values
// it must refuse.
TEST_F(Vst3WrapperTest, ValuesConvertBetweenTextPlainAndNormalised) {
    const std::uint32_t level = number_of(controller_, 0);
    const std::uint32_t on = number_of(controller_, 1);
    String128 text{};
    ASSERT_EQ(controller_->getParamStringByValue(on, 1.0, text), kResultOk);
    EXPECT_EQ(utf8_from_utf16(text), "On");
    ASSERT_EQ(controller_->getParamStringByValue(level, 0.5, text), kResultOk);
    // The host shows the unit from the parameter's info, so a text that had it too would show it
    // twice.
    EXPECT_EQ(utf8_from_utf16(text).find("dB"), std::string::npos);

    // Starts outside the range, so the 0 expected below can only have been written by the call.
    ParamValue value = -1;
    copy_utf16(text, 128, "off");
    ASSERT_EQ(controller_->getParamValueByString(on, text, value), kResultOk);
    EXPECT_EQ(value, 0.0);
    // The level reads numbers and has no use for a word; the line after next tries a number that
    // belongs to no parameter.
    copy_utf16(text, 128, "loud");
    EXPECT_NE(controller_->getParamValueByString(level, text, value), kResultOk);
    EXPECT_NE(controller_->getParamValueByString(12345, text, value), kResultOk);

    // A hidden controller's text reads back to its value; other texts are refused.
    const std::uint32_t bend = *midi_param_number(3, midi_pitch_bend_control);
    ASSERT_EQ(controller_->getParamStringByValue(bend, 0.25, text), kResultOk);
    ASSERT_EQ(controller_->getParamValueByString(bend, text, value), kResultOk);
    EXPECT_EQ(value, 0.25);
    // Nothing at all, a number with something after it, and two words that common number parsers
    // accept but that are not finite values.
    for (const char* refused : {"", "0.5x", "nan", "inf"}) {
        copy_utf16(text, 128, refused);
        EXPECT_EQ(controller_->getParamValueByString(bend, text, value), kResultFalse) << refused;
    }

    EXPECT_DOUBLE_EQ(controller_->normalizedParamToPlain(on, 1.0), 1.0);
    // The level runs linearly from 0 to 1, so its plain and normalised values are the same.
    EXPECT_DOUBLE_EQ(controller_->plainParamToNormalized(level, 0.75), 0.75);
    EXPECT_EQ(controller_->setParamNormalized(level, 0.75), kResultOk);
    EXPECT_DOUBLE_EQ(controller_->getParamNormalized(level), 0.75);
    // NaN must be turned away before it is stored; the line below shows that the value from before
    // is still there.
    EXPECT_NE(controller_->setParamNormalized(level, std::numeric_limits<double>::quiet_NaN()), kResultOk);
    EXPECT_DOUBLE_EQ(controller_->getParamNormalized(level), 0.75);
}

// Saves a state, changes the value and restores it, then offers three states that must be refused
// without changing anything.
TEST_F(Vst3WrapperTest, StateRoundTripsAndBadStateIsRefusedWithoutHarm) {
    Context context;
    start(&context.application);
    const std::uint32_t level = number_of(controller_, 0);
    // Above 0.5, so TestPlugin saves "high". That word restores to 1.0 and not to 0.9, which is
    // why 1.0 is expected further down.
    ASSERT_EQ(controller_->setParamNormalized(level, 0.9), kResultOk);
    MemoryStream saved;
    saved.max_chunk = 3;
    ASSERT_EQ(component_->getState(&saved), kResultOk);
    EXPECT_EQ(std::string(saved.bytes.begin(), saved.bytes.end()), "high");  // the text alone, no framing

    // Moves the value away, so the 1.0 after setState can only come from the restored text.
    ASSERT_EQ(controller_->setParamNormalized(level, 0.1), kResultOk);
    // getState left the stream at its end, and setState reads from the current position.
    saved.position = 0;
    ASSERT_EQ(component_->setState(&saved), kResultOk);
    EXPECT_DOUBLE_EQ(controller_->getParamNormalized(level), 1.0);

    // The host hears that every value may have changed, on its run loop's timer; a refused state
    // changed nothing and says nothing.
    EXPECT_TRUE(handler_.restart_flags.empty());
    context.loop.fire_timers();
    ASSERT_EQ(handler_.restart_flags, std::vector<int32>{kParamValuesChanged});
    EXPECT_EQ(handler_.restart_threads[0], std::this_thread::get_id());

    MemoryStream bad;
    bad.bytes = {'j', 'u', 'n', 'k'};
    // The plug-in refuses the text, and so does it the empty stream further down, with
    // kResultFalse; a missing stream is the caller's mistake and has its own code.
    EXPECT_EQ(component_->setState(&bad), kResultFalse);
    EXPECT_EQ(component_->setState(nullptr), kInvalidArgument);
    MemoryStream empty;
    EXPECT_EQ(component_->setState(&empty), kResultFalse);
    // Firing the timer once more would bring out any notice that a refused state had left waiting.
    context.loop.fire_timers();
    EXPECT_EQ(handler_.restart_flags.size(), 1u);
    EXPECT_DOUBLE_EQ(controller_->getParamNormalized(level), 1.0);
    // A refused state must leave the instance able to play, at the level restored before.
    ASSERT_EQ(process(16), kResultOk);
    EXPECT_EQ(left_[15], 1.0F);
    component_->terminate();  // before the context's loop goes
}

TEST_F(Vst3WrapperTest, LifeCycleReachesInitialiseAndReset) {
    start();
    // The rate given to setupProcessing arrives in the plug-in's initialize.
    EXPECT_EQ(plugin_->rate_, 48000.0F);
    // One reset for the whole start, although both setActive and setProcessing were called;
    // stopping below adds none.
    EXPECT_EQ(plugin_->resets_, 1);
    EXPECT_EQ(processor_->setProcessing(false), kResultOk);
    EXPECT_EQ(plugin_->resets_, 1);
}

// The wrapper cuts the host's block wherever a parameter of the plug-in changes, so the plug-in
// sees one constant value per block.
TEST_F(Vst3WrapperTest, ParameterChangesSplitTheBlockAtTheirSample) {
    start();
    Changes changes;
    // Changes at 10 and 30 cut the 64 frames into 0 to 9, 10 to 29 and 30 to 63, hence the lengths
    // 10, 20 and 34 below.
    changes.queue(number_of(controller_, 0)).points = {{10, 1.0}, {30, 0.0}};
    EventList events;
    events.note(true, 10, 60);  // after the change at its own sample
    events.note(false, 40, 60);
    ASSERT_EQ(process(64, &changes, &events), kResultOk);
    ASSERT_EQ(plugin_->blocks_.size(), 3u);
    EXPECT_EQ(plugin_->blocks_[0].frames, 10u);
    EXPECT_EQ(plugin_->blocks_[1].frames, 20u);
    EXPECT_EQ(plugin_->blocks_[2].frames, 34u);
    EXPECT_EQ(plugin_->blocks_[1].level, 1.0F);
    ASSERT_EQ(plugin_->blocks_[1].events.size(), 1u);
    // Times count from the start of the smaller block: the note at 10 falls on 0 of the second
    // one, and the release at 40 on 40 - 30 = 10 of the third.
    EXPECT_EQ(plugin_->blocks_[1].events[0].timing, 0u);
    EXPECT_EQ(plugin_->blocks_[1].events[0].note, 60);
    ASSERT_EQ(plugin_->blocks_[2].events.size(), 1u);
    EXPECT_EQ(plugin_->blocks_[2].events[0].kind, NoteEventKind::note_off);
    EXPECT_EQ(plugin_->blocks_[2].events[0].timing, 10u);
    // The samples on both sides of the first cut: 9 still has the starting level, and 10 already
    // the new one.
    EXPECT_EQ(left_[9], 0.25F);
    EXPECT_EQ(left_[10], 1.0F);
    EXPECT_EQ(right_[63], 0.0F);
}

// Asks for the numbers the way a host does, then sends points to them and reads the events the
// plug-in got.
TEST_F(Vst3WrapperTest, MidiMappingTurnsEveryQueuePointIntoAControllerEvent) {
    start();
    IMidiMapping* mapping = nullptr;
    ASSERT_EQ(component_->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
    ParamID sustain = 0, pressure = 0, bend = 0, all_off = 0, unused = 0;
    // The arguments are the bus, the channel counted from 0 and the controller.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 2, 64, sustain), kResultOk);
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 2, kAfterTouch, pressure), kResultOk);
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 15, kPitchBend, bend), kResultOk);
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, 123, all_off), kResultOk);
    // The number is the first one plus channel * 130 plus the control, so 64 on the third channel
    // is 2 * 130 + 64 = 324 past the first. Pressure and bend take the controls 128 and 129.
    EXPECT_EQ(sustain, 0x7FFFF7E0u + 2 * 130 + 64);
    EXPECT_EQ(pressure, 0x7FFFF7E0u + 2 * 130 + 128);
    EXPECT_EQ(bend, 0x7FFFF7E0u + 15 * 130 + 129);
    // One past the last channel; the two lines below try a program change, which has no parameter,
    // and a second event bus, which does not exist.
    EXPECT_NE(mapping->getMidiControllerAssignment(0, 16, 1, unused), kResultOk);
    EXPECT_NE(mapping->getMidiControllerAssignment(0, 0, kCtrlProgramChange, unused), kResultOk);
    EXPECT_NE(mapping->getMidiControllerAssignment(1, 0, 1, unused), kResultOk);
    mapping->release();

    Changes changes;
    // The queues go in with the latest first. The events must come out sorted by sample, as 1, 2,
    // 3, 5, 6 and 6, whatever the order of the queues.
    changes.queue(all_off).points = {{5, 0.0}, {6, 0.0}, {6, 0.0}};  // repeats count
    changes.queue(sustain).points = {{1, 1.0}};
    changes.queue(bend).points = {{3, 0.5}};
    changes.queue(pressure).points = {{2, 0.25}};
    ASSERT_EQ(process(32, &changes), kResultOk);
    ASSERT_EQ(plugin_->blocks_.size(), 1u);  // controllers do not split the block
    const auto& e = plugin_->blocks_[0].events;
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].kind, NoteEventKind::midi_cc);
    EXPECT_EQ(e[0].cc, 64);
    EXPECT_EQ(e[0].channel, 2);
    EXPECT_EQ(e[0].timing, 1u);
    EXPECT_EQ(e[1].kind, NoteEventKind::midi_channel_pressure);
    EXPECT_FLOAT_EQ(e[1].value, 0.25F);
    EXPECT_EQ(e[2].kind, NoteEventKind::midi_pitch_bend);
    EXPECT_EQ(e[2].channel, 15);
    EXPECT_FLOAT_EQ(e[2].value, 0.5F);
    // The three points have the same value, and two even the same sample. Each still arrives, so
    // the wrapper must not drop a controller value because it did not change.
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(e[i].cc, 123);
        EXPECT_EQ(e[i].value, 0.0F);
    }
    EXPECT_EQ(e[3].timing, 5u);
    EXPECT_EQ(e[5].timing, 6u);
}

// Who offers the host's run loop: its context, its component handler, only a view's frame, or
// nothing at all.
enum class Offer { context, handler, frame, none };
// One way to offer the loop, with the words that name it in a failure.
struct RunLoopOffer {
    const char* offered_by;
    Offer offer;
};
constexpr RunLoopOffer run_loop_offers[] = {{"the context", Offer::context},
                                            {"the handler", Offer::handler},
                                            {"a view's frame", Offer::frame},
                                            {"nothing", Offer::none}};

// What a host hears, and when, for each way it may offer its run loop. A host may hold a lock of
// its own around any of its calls that its handler takes too (Ardour's preset load holds one
// around setState that its restartComponent waits for): nothing calls the handler back before the
// host's call returns. With a run loop, what the calls gave rise to (restored values, a new
// latency) is told once on its timer, on the main thread; with none (Ardour before an editor was
// ever opened), by the plug-in's own thread once the calls have returned.
TEST_F(Vst3WrapperTest, EachRunLoopShapeIsToldWhatTheCallsGaveRiseToOnceTheyReturned) {
    for (const RunLoopOffer c : run_loop_offers) {
        SCOPED_TRACE(c.offered_by);
        // The fixture makes one instance per test, so each way of offering the loop gets its own
        // by hand.
        TearDown();
        SetUp();
        // The handler is shared by all the rounds, and what it recorded in the last one would
        // spoil the counts of this one.
        handler_.forget_calls();
        // These three live for one round. The terminate at the end of the body comes before they
        // go, so the wrapper must have let go of them by then.
        RunLoop loop;
        HostApplication application;
        Frame frame(loop);
        handler_.offered_loop = c.offer == Offer::handler ? &loop : nullptr;
        if (c.offer == Offer::context) application.offered_loop = &loop;
        // Keeps the handler marked for as long as the body runs, so that a call back in that time
        // can be noted as a breach. The breaches are checked at the end of the round.
        const auto inside = [&](const char* call, auto&& body) {
            const InsideHostCall marked(handler_, call);
            body();
        };
        auto* wrapper = static_cast<Vst3Plugin*>(component_);
        inside("initialize", [&] { ASSERT_EQ(component_->initialize(&application), kResultOk); });
        inside("setComponentHandler", [&] { ASSERT_EQ(controller_->setComponentHandler(&handler_), kResultOk); });
        // The frame comes after the handler, as a view is opened on an instance that is already
        // set up.
        if (c.offer == Offer::frame) wrapper->frame_changed(&frame);
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        inside("setupProcessing", [&] { ASSERT_EQ(processor_->setupProcessing(setup), kResultOk); });
        inside("setActive", [&] { ASSERT_EQ(component_->setActive(true), kResultOk); });
        inside("setProcessing", [&] { ASSERT_EQ(processor_->setProcessing(true), kResultOk); });
        // Turns the switch on, so the next block records a latency of 31 instead of 0.
        inside("setParamNormalized",
               [&] { ASSERT_EQ(controller_->setParamNormalized(number_of(controller_, 1), 1.0), kResultOk); });
        // A host processes on its audio thread, so this one does too. The join below makes the
        // results visible here and keeps the next calls from overlapping with it.
        std::thread audio([&] { inside("process", [&] { EXPECT_EQ(process(16), kResultOk); }); });  // the latency moves
        audio.join();
        MemoryStream saved;
        inside("getState", [&] { ASSERT_EQ(component_->getState(&saved), kResultOk); });
        inside("setState", [&] { ASSERT_EQ(component_->setState(&saved), kResultOk); });
        // The outcome of this call does not matter here, only that the handler is not called
        // during it.
        inside("setComponentState", [&] {
            saved.position = 0;
            (void)controller_->setComponentState(&saved);
        });
        // A host may restart the component in answer to a new latency; doing so before it was told
        // must not lose or repeat the notice.
        inside("setActive", [&] { ASSERT_EQ(component_->setActive(false), kResultOk); });
        inside("setActive", [&] { ASSERT_EQ(component_->setActive(true), kResultOk); });
        // The same handler again, which must not drop what is still waiting to be told.
        inside("setComponentHandler", [&] { ASSERT_EQ(controller_->setComponentHandler(&handler_), kResultOk); });
        inside("getLatencySamples", [&] { EXPECT_EQ(processor_->getLatencySamples(), 31u); });

        const int32 both = kLatencyChanged | kParamValuesChanged;
        if (c.offer == Offer::none) {
            // Each told once, whichever rounds of the courier's they fell into.
            ASSERT_TRUE(handler_.wait_until([&] {
                int32 told = 0;
                for (const int32 flags : handler_.restart_flags) told |= flags;
                return told == both;
            }));
            int32 told = 0;
            for (std::size_t i = 0; i < handler_.restart_flags.size(); ++i) {
                // Flags already told must not come again. After a call with kLatencyChanged, the
                // next may have kParamValuesChanged but not both.
                EXPECT_EQ(told & handler_.restart_flags[i], 0) << "told twice";
                told |= handler_.restart_flags[i];
                // No loop was offered, so a call on this thread would mean that it came from
                // inside one of the host's calls.
                EXPECT_NE(handler_.restart_threads[i], std::this_thread::get_id());
            }
        } else {
            // The host's calls have all returned, but nothing is told until the timer fires, and
            // then both notices come in one call.
            EXPECT_TRUE(handler_.restart_flags.empty());
            ASSERT_NE(loop.timer(), nullptr);
            loop.fire_timers();
            ASSERT_EQ(handler_.restart_flags, std::vector<int32>{both});
            EXPECT_EQ(handler_.restart_threads[0], std::this_thread::get_id());
            // A second firing finds nothing left to tell.
            loop.fire_timers();
            EXPECT_EQ(handler_.restart_flags.size(), 1u);
        }
        EXPECT_EQ(handler_.breaches, std::vector<std::string>{});
        // The frame is withdrawn before terminate, as when a view closes first.
        if (c.offer == Offer::frame) wrapper->frame_changed(nullptr);
        component_->terminate();
        EXPECT_EQ(loop.timer(), nullptr);
        // What terminate must have given back, counted before the releases so that they cannot
        // hide a reference that is still held.
        for (const Counted* held : std::initializer_list<const Counted*>{&loop, &application, &frame, &handler_}) {
            EXPECT_EQ(held->held(), 0) << "still held after terminate";
        }
    }
}

// Hosts release an instance without terminate on shutdown and crash-recovery paths: nothing of
// the host's stays held or registered, and the plug-in's own thread has stopped.
TEST_F(Vst3WrapperTest, AnInstanceReleasedWithoutTerminateLeavesNothingWithTheHost) {
    for (const RunLoopOffer c : run_loop_offers) {
        SCOPED_TRACE(c.offered_by);
        TearDown();
        SetUp();
        RunLoop loop;
        HostApplication application;
        Frame frame(loop);
        handler_.offered_loop = c.offer == Offer::handler ? &loop : nullptr;
        if (c.offer == Offer::context) application.offered_loop = &loop;
        start(&application);
        if (c.offer == Offer::frame) static_cast<Vst3Plugin*>(component_)->frame_changed(&frame);
        // In three of the four ways a timer must be registered by now; otherwise the check that
        // none is left would pass without showing anything.
        if (c.offer != Offer::none) {
            ASSERT_NE(loop.timer(), nullptr);
        }
        MemoryStream saved;
        ASSERT_EQ(component_->getState(&saved), kResultOk);
        ASSERT_EQ(component_->setState(&saved), kResultOk);  // a notice on its way
        // Gives back the last references without terminate, so the wrapper's destruction has to do
        // the cleaning up.
        for (FUnknown* p : std::initializer_list<FUnknown*>{processor_, controller_, component_}) p->release();
        // TearDown runs after this and must not touch an instance that is gone.
        component_ = nullptr;
        processor_ = nullptr;
        controller_ = nullptr;
        EXPECT_TRUE(loop.timers.empty());
        for (const Counted* held : std::initializer_list<const Counted*>{&loop, &application, &frame, &handler_}) {
            EXPECT_EQ(held->held(), 0) << "still held after the last release";
        }
        // The handler outlives this round, but the loop it points at does not.
        handler_.offered_loop = nullptr;
    }
}

// A host that hands over another handler: the timer leaves the old handler's run loop before the
// loop is let go, and the notices reach the new handler.
TEST_F(Vst3WrapperTest, AnotherHandlerTakesTheNoticesOnceTheTimerHasLeftTheOldOnesLoop) {
    RunLoop loop;
    handler_.offered_loop = &loop;
    start();
    ASSERT_NE(loop.timer(), nullptr);
    Handler second;
    // The second handler offers no loop, so after this call the wrapper has none and the timer
    // must be gone.
    ASSERT_EQ(controller_->setComponentHandler(&second), kResultOk);
    EXPECT_EQ(loop.timer(), nullptr);
    EXPECT_EQ(loop.held(), 0);
    EXPECT_EQ(handler_.held(), 0);
    MemoryStream saved;
    ASSERT_EQ(component_->getState(&saved), kResultOk);
    ASSERT_EQ(component_->setState(&saved), kResultOk);
    // The notice comes on the plug-in's own thread, so the test has to wait for it and cannot fire
    // a timer.
    ASSERT_TRUE(second.wait_until([&] { return !second.restart_flags.empty(); }));
    EXPECT_EQ(second.restart_flags, std::vector<int32>{kParamValuesChanged});
    EXPECT_TRUE(handler_.restart_flags.empty());
    // The second handler is a local and goes before TearDown runs, so the wrapper has to let go of
    // it here.
    component_->terminate();
    EXPECT_EQ(second.held(), 0);
    handler_.offered_loop = nullptr;
}

TEST_F(Vst3WrapperTest, LatencyGoesThroughTheRunLoopTimerWhenOffered) {
    Context context;
    start(&context.application);
    ASSERT_NE(context.loop.timer(), nullptr);
    // The switch makes the latency go from 0 to 31 in the block below.
    ASSERT_EQ(controller_->setParamNormalized(number_of(controller_, 1), 1.0), kResultOk);
    ASSERT_EQ(process(16), kResultOk);
    EXPECT_TRUE(handler_.restart_flags.empty());
    context.loop.timer()->onTimer();
    ASSERT_EQ(handler_.restart_flags.size(), 1u);
    // The latency alone: a value the host set itself is not reported back to it as a change.
    EXPECT_EQ(handler_.restart_flags[0], kLatencyChanged);
    component_->terminate();
    EXPECT_EQ(context.loop.timer(), nullptr);
}

// A view's frame offers the host's run loop; the timer moves there and back when the view goes.
TEST_F(Vst3WrapperTest, AFramesRunLoopIsPreferredToTheHostContexts) {
    Context context;
    RunLoop frame_loop;
    Frame frame(frame_loop);
    start(&context.application);
    auto* wrapper = static_cast<Vst3Plugin*>(component_);
    // The context's loop already has the timer, and the frame's loop takes it over, so one loop at
    // a time carries it.
    wrapper->frame_changed(&frame);
    EXPECT_EQ(context.loop.timer(), nullptr);
    ASSERT_NE(frame_loop.timer(), nullptr);
    wrapper->frame_changed(nullptr);
    EXPECT_EQ(frame_loop.timer(), nullptr);
    EXPECT_NE(context.loop.timer(), nullptr);

    // A host that offers no loop in its context is heard once a view's frame brings one.
    TearDown();
    SetUp();
    HostApplication plain;
    start(&plain);
    // The old pointer went with the instance that TearDown released.
    wrapper = static_cast<Vst3Plugin*>(component_);
    wrapper->frame_changed(&frame);
    ASSERT_NE(frame_loop.timer(), nullptr);
    component_->terminate();
    EXPECT_EQ(frame_loop.timer(), nullptr);
}

// Ardour offers one run loop on its handler and its frame, and only once a view has been attached:
// after the view has gone, the notices of a preset load still arrive on that loop's timer.
TEST_F(Vst3WrapperTest, AHandlersRunLoopOfferedOnceAViewWasAttachedCarriesTheNoticesAfterIt) {
    RunLoop loop;
    Frame frame(loop);
    start();
    auto* wrapper = static_cast<Vst3Plugin*>(component_);
    wrapper->frame_changed(&frame);
    // Set after start, so the handler had no loop when the wrapper got it. The wrapper has to ask
    // it again when the frame goes, or the notices would have no timer.
    handler_.offered_loop = &loop;
    wrapper->frame_changed(nullptr);
    ASSERT_NE(loop.timer(), nullptr);
    MemoryStream saved;
    ASSERT_EQ(component_->getState(&saved), kResultOk);
    {
        const InsideHostCall inside(handler_, "setState");
        ASSERT_EQ(component_->setState(&saved), kResultOk);
    }
    loop.fire_timers();
    EXPECT_EQ(handler_.breaches, std::vector<std::string>{});
    EXPECT_EQ(handler_.restart_flags, std::vector<int32>{kParamValuesChanged});
    component_->terminate();
    EXPECT_EQ(loop.timer(), nullptr);
}

// The host's main thread is the one that calls initialize, whichever thread built the instance.
TEST_F(Vst3WrapperTest, TheMainThreadIsTheOneThatInitialises) {
    // Replaces the fixture's instance, which was built on this thread, with one built on another.
    TearDown();
    std::thread builder([this] { SetUp(); });
    builder.join();
    Context context;
    start(&context.application);
    auto* wrapper = static_cast<Vst3Plugin*>(component_);
    wrapper->gui_context().begin_set_parameter(plugin_->level_);
    ASSERT_EQ(handler_.calls.size(), 1u);  // delivered at once on this, the main, thread
    ASSERT_EQ(controller_->setParamNormalized(number_of(controller_, 1), 1.0), kResultOk);
    ASSERT_EQ(process(16), kResultOk);
    // Firing a loop from a frame shows that the timer's notices, too, follow the thread that
    // called initialize.
    RunLoop frame_loop;
    Frame frame(frame_loop);
    wrapper->frame_changed(&frame);
    frame_loop.fire_timers();
    EXPECT_EQ(handler_.restart_flags, std::vector<int32>{kLatencyChanged});
    wrapper->frame_changed(nullptr);
    component_->terminate();  // before the context's loop goes
}

// Told on the timer of the run loop the open editor's frame brings.
TEST_F(Vst3WrapperTest, AHiddenParameterChangedByTheEditorMarksTheProjectDirty) {
    start();
    RunLoop frame_loop;
    Frame frame(frame_loop);
    auto* wrapper = static_cast<Vst3Plugin*>(component_);
    wrapper->frame_changed(&frame);
    GuiContext& gui = wrapper->gui_context();
    // The level is automatable, so the host learns of it through the edit itself and needs no
    // mark.
    gui.set_parameter_normalized(plugin_->level_, 0.5F);
    frame_loop.fire_timers();
    EXPECT_EQ(handler_.dirty_marks, 0);
    // Moves the order from 1 to 8, the top of its range. It is hidden and cannot be automated, so
    // without the mark the host would not know there is something to save.
    gui.set_parameter_normalized(plugin_->order_, 1.0F);
    EXPECT_EQ(handler_.dirty_marks, 0);
    frame_loop.fire_timers();
    EXPECT_EQ(handler_.dirty_marks, 1);
    // The same value again changes nothing, so the count stays at one.
    gui.set_parameter_normalized(plugin_->order_, 1.0F);
    frame_loop.fire_timers();
    EXPECT_EQ(handler_.dirty_marks, 1);
    wrapper->frame_changed(nullptr);
}

// Whatever the plug-in object throws, the host gets the call's failure value and the instance
// still works once the plug-in stops throwing.
TEST_F(Vst3WrapperTest, AnExceptionInThePluginReachesTheHostAsAFailure) {
    // Stops short of activate, because setActive and setProcessing are themselves among the calls
    // that are tried.
    initialize();
    const std::uint32_t level = number_of(controller_, 0);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(processor_->setupProcessing(setup), kResultOk);
    String128 text{};
    ParamValue value = 0.0;
    ParameterInfo got{};
    // A call and a function that makes it and returns true if it failed.
    struct Case {
        const char* call;
        std::function<bool()> failed;
    };
    // The order matters: each call is repeated with the plug-in working, so setActive and
    // setProcessing have succeeded by the time process runs. getParameterCount has no result code,
    // and its failure shows as a count of 0.
    const Case cases[] = {
        {"setActive", [&] { return component_->setActive(true) != kResultOk; }},
        {"getParameterCount", [&] { return controller_->getParameterCount() == 0; }},
        {"getParameterInfo", [&] { return controller_->getParameterInfo(0, got) != kResultOk; }},
        {"getParamStringByValue", [&] { return controller_->getParamStringByValue(level, 0.5, text) != kResultOk; }},
        {"getParamValueByString",
         [&] {
             copy_utf16(text, 128, "0.5");
             return controller_->getParamValueByString(level, text, value) != kResultOk;
         }},
        {"setParamNormalized", [&] { return controller_->setParamNormalized(level, 0.5) != kResultOk; }},
        {"getState",
         [&] {
             MemoryStream out;
             return component_->getState(&out) != kResultOk;
         }},
        {"setState",
         [&] {
             MemoryStream in;
             in.bytes = {'h', 'i', 'g', 'h'};
             return component_->setState(&in) != kResultOk;
         }},
        {"setProcessing", [&] { return processor_->setProcessing(true) != kResultOk; }},
        {"process", [&] { return process(16) != kResultOk; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Set just around one call, so the throw meets the wrapper in that call alone.
        plugin_->throwing_ = true;
        EXPECT_TRUE(c.failed());
        plugin_->throwing_ = false;
        EXPECT_FALSE(c.failed());  // the same call works again
    }
}

TEST_F(Vst3WrapperTest, APluginThatThrowsWhileItIsBuiltGivesTheHostNoInstance) {
    creation_throws = true;
    // Non-null at first, so the null below shows that the failed creation cleared it.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory_.createInstance(info.vst3_class_id.data(), IComponent::iid, &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);
    // Left on, it would make SetUp fail in the tests that follow.
    creation_throws = false;
}

// An edit from the editor is a beginning, a new value and an end, which the host needs in this
// order to record one gesture. On the main thread they arrive at once, without a timer.
TEST_F(Vst3WrapperTest, EditorGesturesReachTheComponentHandler) {
    start();
    auto* wrapper = static_cast<Vst3Plugin*>(component_);
    wrapper->gui_context().begin_set_parameter(plugin_->level_);
    wrapper->gui_context().set_parameter_normalized(plugin_->level_, 0.6F);
    wrapper->gui_context().end_set_parameter(plugin_->level_);
    const std::uint32_t level = number_of(controller_, 0);
    ASSERT_EQ(handler_.calls.size(), 3u);
    EXPECT_EQ(handler_.calls[0].kind, 'b');
    EXPECT_EQ(handler_.calls[1].kind, 'p');
    // 0.6F is about 0.60000002 as a double, so an exact comparison with 0.6 would fail.
    EXPECT_NEAR(handler_.calls[1].value, 0.6, 1e-6);
    EXPECT_EQ(handler_.calls[2].kind, 'e');
    for (const auto& call : handler_.calls) EXPECT_EQ(call.id, level);
}

TEST(Vst3Text, Utf16ConversionsKeepTextAndCutCleanly) {
    char16 buffer[4];
    // The size counts the terminating zero, which leaves three units for text.
    copy_utf16(buffer, 4, "K\xC3\xA4vri");  // "Kävri" cut to three code units
    EXPECT_EQ(utf8_from_utf16(buffer), "K\xC3\xA4v");
    char16 pair[3];
    // After the "a" and the terminating zero one unit is left, and the note needs two, so it is
    // dropped whole instead of leaving half a pair.
    copy_utf16(pair, 3, "a\xF0\x9F\x8E\xB5");  // no room for both halves of the pair
    EXPECT_EQ(utf8_from_utf16(pair), "a");
    // Half a pair on its own has no UTF-8 form. It becomes the replacement character U+FFFD, and
    // the x after it is kept.
    char16 lone[] = {0xD800, 'x', 0};
    EXPECT_EQ(utf8_from_utf16(lone), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace framework::vst3
