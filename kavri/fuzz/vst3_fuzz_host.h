// A minimal VST3 host for the fuzz targets: one instance made through the module's
// GetPluginFactory, initialised, set up for 48 kHz, active and processing, driven only through
// its interfaces as a host drives it (on the fuzzer's one thread).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/src/vst3/midi_params.h"
#include "framework/src/vst3/sdk.h"
#include "kavri/fuzz/fuzz_support.h"
#include "tools/kavri-host/vst3_host_objects.h"

// Runs one VST3 plugin instance against fuzzed input and calls fail when the plugin breaks an
// expectation. The Vst3Instance constructor creates the component, gets its processor and
// controller interfaces from it and starts processing. A target can then load fuzzed bytes, which
// setState reads through FuzzStream, compare values by fingerprint, save and reload through memory
// streams, and finish with play_and_clear. The instance is meant to serve many inputs, so values
// and sound persist from one call to the next until something resets them.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace kavri::fuzz {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The host's stream over fuzzed bytes: reads of the sizes ChunkedBytes gives. It tells its
// position and seeks only when the header's bit 2 says so, as some hosts' streams cannot.
class FuzzStream final : public kavri_host::vst3::Unknown<Steinberg::IBStream> {
public:
    // The bytes are held by reference and must outlive the stream. Whether it can seek is settled
    // here, from the header, and does not change afterwards.
    explicit FuzzStream(ChunkedBytes& bytes) : bytes_(bytes), seekable_((bytes.header() & 4U) != 0) {}

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 n, Steinberg::int32* done) override {
        // Must come before the cast below, which would turn -1 into the largest 64-bit count.
        if (n < 0) return Steinberg::kInvalidArgument;
        const std::size_t count = bytes_.read(buffer, static_cast<std::uint64_t>(n));
        if (done != nullptr) *done = static_cast<Steinberg::int32>(count);
        // A short read, even one of no bytes at the end, is still a success; the caller learns of
        // it through done, which may be null.
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override {
        if (!seekable_) return Steinberg::kNotImplemented;
        // Any mode other than the two tested below counts from the start.
        Steinberg::int64 from = 0;
        if (mode == kIBSeekCur) from = static_cast<Steinberg::int64>(bytes_.position());
        if (mode == kIBSeekEnd) from = static_cast<Steinberg::int64>(bytes_.size());
        // from is never negative, so only a large positive pos can overflow the sum, and the
        // subtraction itself cannot.
        if (pos > std::numeric_limits<Steinberg::int64>::max() - from) return Steinberg::kInvalidArgument;
        const Steinberg::int64 to = from + pos;
        // The end itself is a valid position. With 100 bytes, -10 from the end gives 90 and +1
        // gives 101, which is refused; a refusal leaves the position alone because rewind comes
        // after.
        if (to < 0 || to > static_cast<Steinberg::int64>(bytes_.size())) return Steinberg::kInvalidArgument;
        bytes_.rewind(static_cast<std::size_t>(to));
        if (result != nullptr) *result = to;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
        if (!seekable_) return Steinberg::kNotImplemented;
        if (pos != nullptr) *pos = static_cast<Steinberg::int64>(bytes_.position());
        return Steinberg::kResultOk;
    }

private:
    ChunkedBytes& bytes_;
    bool seekable_;
};

#pragma GCC diagnostic pop

class Vst3Instance {
public:
    // Announced to the plugin in setupProcessing and also the size of both channel buffers, so
    // process must not go above it.
    static constexpr Steinberg::int32 max_frames = 2048;

    Vst3Instance() {
        Steinberg::IPluginFactory* factory = GetPluginFactory();
        Steinberg::PClassInfo info{};
        if (factory == nullptr || factory->getClassInfo(0, &info) != Steinberg::kResultOk) fail("no VST3 factory");
        void* made = nullptr;
        if (factory->createInstance(info.cid, Steinberg::Vst::IComponent::iid, &made) != Steinberg::kResultOk ||
            made == nullptr)
            fail("the VST3 instance was not created");
        component_ = static_cast<Steinberg::Vst::IComponent*>(made);
        void* processor = nullptr;
        if (component_->queryInterface(Steinberg::Vst::IAudioProcessor::iid, &processor) != Steinberg::kResultOk)
            fail("no IAudioProcessor");
        processor_ = static_cast<Steinberg::Vst::IAudioProcessor*>(processor);
        if (component_->initialize(nullptr) != Steinberg::kResultOk) fail("initialize refused");
        // VST3 fixes this order: initialize first, the setup while the component is still
        // inactive, then setActive, then setProcessing.
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, max_frames, 48000.0};
        if (processor_->setupProcessing(setup) != Steinberg::kResultOk) fail("setupProcessing refused");
        if (component_->setActive(true) != Steinberg::kResultOk) fail("setActive refused");
        if (processor_->setProcessing(true) != Steinberg::kResultOk) fail("setProcessing refused");
        void* controller = nullptr;
        if (component_->queryInterface(Steinberg::Vst::IEditController::iid, &controller) != Steinberg::kResultOk)
            fail("no IEditController");
        controller_ = static_cast<Steinberg::Vst::IEditController*>(controller);
        for (Steinberg::int32 i = 0, n = controller_->getParameterCount(); i < n; ++i) {
            Steinberg::Vst::ParameterInfo p{};
            if (controller_->getParameterInfo(i, p) != Steinberg::kResultOk) fail("getParameterInfo refused");
            // The hidden controller parameters report what process last carried, not the state.
            if (!framework::vst3::is_midi_param(p.id)) ids_.push_back(p.id);
        }
        left_.resize(max_frames);
        right_.resize(max_frames);
    }

    [[nodiscard]] Steinberg::Vst::IComponent& component() noexcept { return *component_; }

    // Every parameter's normalised value as the host reads it, bit for bit.
    void fingerprint(std::vector<std::uint64_t>& into) const {
        // ids_ keeps the order found at construction, so the same slot is the same parameter in
        // every fingerprint and two of them can be compared entry by entry.
        into.clear();
        for (const Steinberg::Vst::ParamID id : ids_) {
            const double value = controller_->getParamNormalized(id);
            std::uint64_t bits = 0;
            // Comparing bits makes a NaN equal to itself and tells -0 from 0, neither of which ==
            // on doubles does.
            std::memcpy(&bits, &value, sizeof bits);
            into.push_back(bits);
        }
    }

    // On failure the caller's string keeps its old contents.
    bool save(std::string& into) {
        kavri_host::vst3::MemoryStream stream;
        if (component_->getState(&stream) != Steinberg::kResultOk) return false;
        into.assign(stream.bytes.begin(), stream.bytes.end());
        return true;
    }

    bool load(ChunkedBytes& bytes) {
        FuzzStream stream(bytes);
        return component_->setState(&stream) == Steinberg::kResultOk;
    }

    // Takes what save returned, with no read-size header in front. The fuzzed overload wraps its
    // bytes in a FuzzStream instead.
    bool load(const std::string& saved) {
        kavri_host::vst3::MemoryStream stream;
        stream.bytes.assign(saved.begin(), saved.end());
        return component_->setState(&stream) == Steinberg::kResultOk;
    }

    // One block; every sample is checked, the unwritten ones too (they start as NaN).
    void process(Steinberg::int32 frames, Steinberg::Vst::IEventList* events,
                 Steinberg::Vst::IParameterChanges* changes) {
        // A request for 5000 frames becomes 2048 and a negative one 0; a block of no frames is
        // still sent to the plugin.
        frames = std::clamp<Steinberg::int32>(frames, 0, max_frames);
        const auto n = static_cast<std::size_t>(frames);
        std::fill_n(left_.begin(), n, std::numeric_limits<float>::quiet_NaN());
        std::fill_n(right_.begin(), n, std::numeric_limits<float>::quiet_NaN());
        float* channels[2] = {left_.data(), right_.data()};
        Steinberg::Vst::AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        // Fields not set below stay zero, so the plugin sees no input bus and no process context.
        // Events and changes may be null, as play_and_clear passes them.
        Steinberg::Vst::ProcessData data{};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = frames;
        data.numOutputs = 1;
        data.outputs = &out;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        if (processor_->process(data) != Steinberg::kResultOk) fail("process refused a block");
        // Only the first n samples were refilled with NaN for this block; those behind them are
        // left from earlier blocks.
        check_output({left_.data(), n});
        check_output({right_.data(), n});
    }

    // A note played for a block, then all sound off (controller 120 through its hidden parameter),
    // then processing stopped and started, which clears the chain: the sound that the current
    // values make, and nothing of it left for the next input.
    void play_and_clear() {
        kavri_host::vst3::EventList notes;
        notes.note(true, 0, 60, 0.8F);
        process(256, &notes, nullptr);
        kavri_host::vst3::Changes changes;
        // The result may be empty, so it is tested before it is dereferenced.
        const auto all_sound_off = framework::vst3::midi_param_number(0, 120);
        if (!all_sound_off) fail("no parameter for controller 120");
        // The change sits on the first sample of the second block at the top of the normalised
        // range.
        changes.queue(*all_sound_off).points.emplace_back(0, 1.0);
        process(256, nullptr, &changes);
        if (processor_->setProcessing(false) != Steinberg::kResultOk ||
            processor_->setProcessing(true) != Steinberg::kResultOk)
            fail("setProcessing refused");
    }

private:
    Steinberg::Vst::IComponent* component_ = nullptr;
    Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
    Steinberg::Vst::IEditController* controller_ = nullptr;
    std::vector<Steinberg::Vst::ParamID> ids_;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace kavri::fuzz
