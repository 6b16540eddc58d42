// Drives the CLAP wrapper through its entry point with a small plug-in of its own, as a host would.
#include "framework/src/clap/clap_entry.h"
#include "framework/src/clap/clap_plugin.h"
#include "framework/src/log/capture_sink.h"
#include "framework/src/plugin/plugin.h"
#include "framework/tests/support/allocation_counter.h"
#include "framework/tests/support/collected_events.h"
#include "framework/tests/support/test_plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace framework {
namespace {

namespace clap = framework::clap;

using testing::TestPlugin;

// Points at the plug-in object built last, so a test can read and set its members behind the
// wrapper's back. It owns nothing: create() hands the owning pointer to its caller, so this one
// dangles once the instance is gone.
TestPlugin* last_created = nullptr;
// While true, create() throws instead of building. It is a global shared by all tests in the
// program, so a test that sets it must clear it again.
bool creation_throws = false;

// CLAP feature lists carry no length; the null entry marks the end and must stay last.
const char* const features[] = {"instrument", nullptr};
const PluginInfo info{
    "Test",   "Vendor", "1.0",       "https://example.invalid", "a@example.invalid", "com.example.test", "A test",
    features, {},       "Instrument"};

// The throw comes before last_created is written, so a failed creation leaves the earlier pointer
// as it was. The raw pointer is taken before the return, because the return moves the object out
// of the local variable.
std::unique_ptr<Plugin> create() {
    if (creation_throws) throw std::runtime_error("no instance today");
    auto plugin = std::make_unique<TestPlugin>();
    last_created = plugin.get();
    return plugin;
}

const PluginDefinition definition{info, create};

}  // namespace

// Stands outside the unnamed namespace to have external linkage, so that code in other translation
// units can call it.
const PluginDefinition& plugin_definition() { return definition; }

namespace {

// A host with the params, state and latency extensions, counting what the plug-in asks of it.
struct FakeHost {
    clap::Host host{};
    int restarts = 0;
    int callbacks = 0;
    std::vector<std::uint32_t> rescans;
    int flush_requests = 0;
    int dirty_marks = 0;
    int latency_changes = 0;
    int latency_changes_outside_activate = 0;
    bool activating = false;  // set by the test around plugin.activate

    // Finds the FakeHost behind a callback. The CLAP callbacks are plain function pointers, so
    // their lambdas cannot capture anything and have to get their object through host_data.
    static FakeHost& of(const clap::Host* h) { return *static_cast<FakeHost*>(h->host_data); }

    static const clap::HostParams params;
    static const clap::HostState state;
    static const clap::HostLatency latency;

    // host_data holds the address of this very object. A copied or moved FakeHost would still
    // count into the one it came from, so an instance has to stay where it was built.
    FakeHost() {
        host.clap_version = clap::version;
        host.host_data = this;
        host.name = "test";
        // Ids are compared by their text, since the caller's string need not have the same address
        // as the constant. An id other than these three gets null, which in CLAP means the host
        // lacks the extension.
        host.get_extension = [](const clap::Host*, const char* id) -> const void* {
            if (std::strcmp(id, clap::ext_params) == 0) return &params;
            if (std::strcmp(id, clap::ext_state) == 0) return &state;
            if (std::strcmp(id, clap::ext_latency) == 0) return &latency;
            return nullptr;
        };
        host.request_restart = [](const clap::Host* h) { ++of(h).restarts; };
        host.request_process = [](const clap::Host*) {};
        host.request_callback = [](const clap::Host* h) { ++of(h).callbacks; };
    }
};

// Out of the class: the callbacks reach into the host, which is complete only here.
const clap::HostParams FakeHost::params{
    [](const clap::Host* h, std::uint32_t flags) { of(h).rescans.push_back(flags); },
    [](const clap::Host*, clap::clap_id, std::uint32_t) {}, [](const clap::Host* h) { ++of(h).flush_requests; }};
const clap::HostState FakeHost::state{[](const clap::Host* h) { ++of(h).dirty_marks; }};
// Counts each report twice over: once in the total, and once more if it arrives while the test is
// not inside activate(). The second count must stay at 0, as CLAP allows this report only during
// activation.
const clap::HostLatency FakeHost::latency{[](const clap::Host* h) {
    ++of(h).latency_changes;
    if (!of(h).activating) ++of(h).latency_changes_outside_activate;
}};

// An input event list that keeps its own copy of the events and hands them out in the order they
// were added, unsorted. The list's context is the address of this object, so it must not be copied
// or moved while in use.
struct Events {
    std::vector<std::vector<std::uint8_t>> raw;
    clap::InputEvents list{
        this,
        [](const clap::InputEvents* l) { return static_cast<std::uint32_t>(static_cast<Events*>(l->ctx)->raw.size()); },
        [](const clap::InputEvents* l, std::uint32_t i) {
            // The index is not checked, so the caller must keep it below the size reported by the
            // function above. The returned pointer is into this object's storage and is good only
            // as long as the entry exists.
            return reinterpret_cast<const clap::EventHeader*>(static_cast<Events*>(l->ctx)->raw[i].data());
        }};
    template <class E>
    void add(const E& e) {
        // Events differ in size by type, so each is stored as its bare bytes in a vector of its
        // own. E must be trivially copyable and start with an EventHeader, because the list
        // returns the first byte as one.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
        raw.emplace_back(p, p + sizeof(E));
    }
    void note_on(std::uint32_t time, std::int16_t key) {
        clap::EventNote e{};
        e.header = {sizeof(e), time, 0, clap::event_note_on, 0};
        // In CLAP a note id of -1 means that the sender gave none.
        e.note_id = -1;
        e.channel = 0;
        e.key = key;
        e.velocity = 1.0;
        add(e);
    }
    void param(std::uint32_t time, clap::clap_id id, double value) {
        clap::EventParamValue e{};
        // The size in the header is that of the whole event, not of the header alone; a reader
        // uses it to tell how much it may access.
        e.header = {sizeof(e), time, 0, clap::event_param_value, 0};
        e.param_id = id;
        e.value = value;
        add(e);
    }
};

using testing::Collected;

// A saved state framed as CLAP frames it, read back as few bytes at a time as the plug-in asks.
struct StateSource {
    std::string bytes;
    std::size_t at = 0;
    clap::IStream stream{this, [](const clap::IStream* s, void* data, std::uint64_t size) -> std::int64_t {
                             auto& src = *static_cast<StateSource*>(s->ctx);
                             // Gives the smaller of what was asked and what is left. Once all
                             // bytes are read this is 0, which a CLAP stream takes as its end, and
                             // the copy is skipped.
                             const auto n = std::min<std::uint64_t>(size, src.bytes.size() - src.at);
                             if (n > 0) std::memcpy(data, src.bytes.data() + src.at, n);
                             src.at += n;
                             return static_cast<std::int64_t>(n);
                         }};

    // Builds an eight-byte length, lowest byte first, followed by the text. "high" becomes 4,
    // seven zero bytes and the four letters, 12 bytes in all. Only the first length byte is filled
    // in, so the text must be shorter than 256 bytes.
    explicit StateSource(std::string_view text) : bytes(8, '\0') {
        bytes[0] = static_cast<char>(text.size());
        bytes += text;
    }
};

class ClapWrapperTest : public ::testing::Test {
protected:
    // Follows the order CLAP asks of a host: start the entry, get the factory, create, then init,
    // and only then query extensions. A failed ASSERT ends the setup, and GoogleTest then skips
    // the test body. The instance is left initialised but not active, so a test that processes has
    // to activate it first.
    void SetUp() override {
        ASSERT_TRUE(clap::plugin_entry.init("/test"));
        factory_ = static_cast<const clap::PluginFactory*>(clap::plugin_entry.get_factory(clap::plugin_factory_id));
        ASSERT_NE(factory_, nullptr);
        plugin_ = factory_->create_plugin(factory_, &host_.host, "com.example.test");
        ASSERT_NE(plugin_, nullptr);
        ASSERT_TRUE(plugin_->init(plugin_));
        params_ = static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
        ASSERT_NE(params_, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a failed SetUp, when there may be no instance to
        // destroy. The instance goes before the entry is shut down, and host_ is still alive here
        // because members are destroyed later.
        if (plugin_ != nullptr) plugin_->destroy(plugin_);
        clap::plugin_entry.deinit();
    }

    // Raises the flag exactly for the length of the activate call, so that the fake host can tell
    // a latency report made inside it from one made elsewhere. Tests that call plugin_->activate
    // directly bypass this.
    bool activate(double rate) {
        host_.activating = true;
        const bool ok = plugin_->activate(plugin_, rate, 1, 512);
        host_.activating = false;
        return ok;
    }

    // Runs one block of stereo output with no audio input and returns the plug-in's status. The
    // samples stay in left_ and right_ for the test to inspect until the next call overwrites
    // them.
    std::int32_t process(Events& events, std::uint32_t frames, Collected* out = nullptr) {
        // The -1 filling makes samples the plug-in did not write stand out. Assigning no more
        // frames than before reuses the vector's memory, which the allocation test relies on in
        // its second call.
        left_.assign(frames, -1.0F);
        right_.assign(frames, -1.0F);
        float* channels[2] = {left_.data(), right_.data()};
        clap::AudioBuffer buffer{};
        buffer.data32 = channels;
        buffer.channel_count = 2;
        clap::Process p{};
        p.frames_count = frames;
        p.audio_outputs = &buffer;
        p.audio_outputs_count = 1;
        p.in_events = &events.list;
        p.out_events = out != nullptr ? &out->list : nullptr;
        return plugin_->process(plugin_, &p);
    }

    FakeHost host_;
    const clap::PluginFactory* factory_ = nullptr;
    const clap::Plugin* plugin_ = nullptr;
    const clap::PluginParams* params_ = nullptr;
    std::vector<float> left_, right_;
};

// Covers the three lookups a host can get wrong: an index past the end, an unknown plug-in id and
// an unknown factory id. Each must answer with null.
TEST_F(ClapWrapperTest, FactoryListsOnePluginAndRefusesOtherIds) {
    EXPECT_EQ(factory_->get_plugin_count(factory_), 1u);
    EXPECT_STREQ(factory_->get_plugin_descriptor(factory_, 0)->id, "com.example.test");
    EXPECT_EQ(factory_->get_plugin_descriptor(factory_, 1), nullptr);
    EXPECT_EQ(factory_->create_plugin(factory_, &host_.host, "com.example.other"), nullptr);
    EXPECT_EQ(clap::plugin_entry.get_factory("clap.other-factory"), nullptr);
}

TEST_F(ClapWrapperTest, ParamInfoShowsStepsFlagsGroupsAndDefaults) {
    ASSERT_EQ(params_->count(plugin_), 3u);
    clap::ParamInfo level{};
    clap::ParamInfo on{};
    clap::ParamInfo order{};
    ASSERT_TRUE(params_->get_info(plugin_, 0, &level));
    ASSERT_TRUE(params_->get_info(plugin_, 1, &on));
    ASSERT_TRUE(params_->get_info(plugin_, 2, &order));
    // Index 3 is one past the last of three parameters. The call is handed the struct already
    // filled for index 1, and later checks read it again, so they also need the refused call to
    // leave it alone.
    EXPECT_FALSE(params_->get_info(plugin_, 3, &on));
    // Compares the whole flag word, so it also shows that this parameter is not offered for
    // automation or modulation.
    EXPECT_EQ(order.flags, clap::param_is_stepped | clap::param_is_hidden | clap::param_is_readonly);
    EXPECT_STREQ(level.name, "Level");
    EXPECT_EQ(level.flags, clap::param_is_automatable | clap::param_is_modulatable);
    EXPECT_EQ(level.max_value, 1.0);
    EXPECT_DOUBLE_EQ(level.default_value, 0.25);
    EXPECT_STREQ(on.module, "Group/Inner");
    // Masks out one bit, unlike the checks above, so the other flags of this parameter are left
    // open.
    EXPECT_EQ(on.flags & clap::param_is_stepped, clap::param_is_stepped);
    EXPECT_EQ(on.max_value, 1.0);

    char text[64];
    ASSERT_TRUE(params_->value_to_text(plugin_, on.id, 1.0, text, sizeof text));
    EXPECT_STREQ(text, "On");
    double value = -1;
    // The text comes back in lower case although the parameter shows itself as "On", so reading
    // must not depend on case.
    ASSERT_TRUE(params_->text_to_value(plugin_, on.id, "off", &value));
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(params_->text_to_value(plugin_, 12345, "1", &value));
}

// A parameter change cuts the host's block in two, so that the plug-in sees one value throughout
// each piece. Here 16 frames with a change at sample 8 become two blocks of 8, and event times are
// counted from the start of their own piece.
TEST_F(ClapWrapperTest, ParameterChangesTakeEffectAtTheirSample) {
    ASSERT_TRUE(plugin_->activate(plugin_, 48000.0, 1, 512));
    ASSERT_TRUE(plugin_->start_processing(plugin_));
    clap::ParamInfo level{};
    ASSERT_TRUE(params_->get_info(plugin_, 0, &level));
    Events events;
    events.note_on(2, 60);
    events.param(8, level.id, 0.75);
    events.note_on(8, 62);    // same sample as the change: it belongs after it
    events.note_on(500, 64);  // past the block's end: lands on its last sample
    ASSERT_EQ(process(events, 16), clap::process_continue);

    const auto& blocks = last_created->blocks_;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].frames, 8u);
    EXPECT_FLOAT_EQ(blocks[0].level, 0.25F);
    ASSERT_EQ(blocks[0].events.size(), 1u);
    EXPECT_EQ(blocks[0].events[0].timing, 2u);
    EXPECT_EQ(blocks[1].frames, 8u);
    EXPECT_FLOAT_EQ(blocks[1].level, 0.75F);
    ASSERT_EQ(blocks[1].events.size(), 2u);
    EXPECT_EQ(blocks[1].events[0].timing, 0u);
    EXPECT_EQ(blocks[1].events[0].note, 62);
    // Time 500 is first limited to the block's last sample, 15. The second piece starts at 8, so
    // the note arrives there with timing 15 - 8 = 7.
    EXPECT_EQ(blocks[1].events[1].timing, 7u);
    // Sample 7 is the last one of the first piece and sample 8 the first of the second, so the two
    // checks pin the change to its exact sample, one on each channel.
    EXPECT_EQ(left_[7], 0.25F);
    EXPECT_EQ(right_[8], 0.75F);
}

// Host events out of time order must be sorted without touching the heap.
TEST_F(ClapWrapperTest, ProcessingUnsortedEventsAllocatesNothing) {
    ASSERT_TRUE(plugin_->activate(plugin_, 48000.0, 1, 512));
    ASSERT_TRUE(plugin_->start_processing(plugin_));
    clap::ParamInfo level{};
    ASSERT_TRUE(params_->get_info(plugin_, 0, &level));
    // Keeping a record of blocks would allocate by itself and spoil the count, so the test plug-in
    // has to stop doing it before the measured call.
    last_created->record_blocks_ = false;
    Events events;
    for (std::uint32_t i = 0; i < 64; ++i) {
        // The times run backwards with one jump: i = 0 gives 448 % 256 = 192, i = 27 gives 259 %
        // 256 = 3, and i = 28 gives 252. All of them lie within the 256 frames, and each is shared
        // by a note and a parameter change.
        const std::uint32_t time = (64 - i) * 7 % 256;
        events.note_on(time, static_cast<std::int16_t>(36 + i % 48));
        events.param(time, level.id, (i % 10) / 10.0);
    }
    ASSERT_EQ(process(events, 256), clap::process_continue);  // sizes the test's own buffers
    std::size_t allocations = 0;
    {
        // The window covers only the call under test. The count is copied out while it is still
        // open, and the EXPECT comes after it, so that GoogleTest's own allocations cannot be
        // counted.
        testing::CountingWindow window;
        (void)process(events, 256);
        allocations = testing::counted_allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

// Follows one latency change from 0 to 31 samples through its steps: process asks for a
// main-thread callback, the callback asks for a restart, and the next activation takes up the new
// value and tells the host. Each step happens only when the host makes the matching call, so the
// order of calls here is the test.
TEST_F(ClapWrapperTest, LatencyChangeIsReportedThroughARestartAndToldOnlyFromActivate) {
    const auto* latency = static_cast<const clap::PluginLatency*>(plugin_->get_extension(plugin_, clap::ext_latency));
    ASSERT_NE(latency, nullptr);
    ASSERT_TRUE(activate(44100.0));
    EXPECT_EQ(latency->get(plugin_), 0u);
    clap::ParamInfo on{};
    ASSERT_TRUE(params_->get_info(plugin_, 1, &on));
    Events events;
    // Switching this parameter on is what makes the test plug-in report 31 samples of latency.
    events.param(0, on.id, 1.0);
    process(events, 32);
    EXPECT_EQ(host_.callbacks, 1);
    EXPECT_EQ(host_.restarts, 0);  // never from the audio thread
    plugin_->on_main_thread(plugin_);
    EXPECT_EQ(host_.restarts, 1);
    EXPECT_EQ(latency->get(plugin_), 0u);  // the old value until re-activation
    plugin_->deactivate(plugin_);
    plugin_->on_main_thread(plugin_);  // inactive: nothing may be told here
    EXPECT_EQ(host_.latency_changes, 0);
    ASSERT_TRUE(activate(44100.0));
    EXPECT_EQ(latency->get(plugin_), 31u);
    EXPECT_EQ(host_.latency_changes, 1);
    EXPECT_EQ(host_.latency_changes_outside_activate, 0);
    Events none;
    process(none, 32);
    EXPECT_EQ(host_.callbacks, 1);  // unchanged latency: nothing to report
    plugin_->deactivate(plugin_);
    ASSERT_TRUE(activate(44100.0));
    EXPECT_EQ(host_.latency_changes, 1);  // told once per change
}

// An edit in the GUI is queued as begin, value and end, and goes out in that order at the next
// flush. The instance is never activated here, so no process call could carry the events instead.
TEST_F(ClapWrapperTest, GuiGesturesReachTheHostThroughFlush) {
    GuiContext& gui = static_cast<clap::ClapPlugin*>(plugin_->plugin_data)->gui_context();
    gui.begin_set_parameter(last_created->level_);
    gui.set_parameter_normalized(last_created->level_, 0.5F);
    gui.end_set_parameter(last_created->level_);
    EXPECT_FLOAT_EQ(last_created->level_.value(), 0.5F);  // set at once, on the GUI thread

    Events none;
    Collected out;
    params_->flush(plugin_, &none.list, &out.list);
    ASSERT_EQ(out.events.size(), 3u);
    const auto type = [&](std::size_t i) {
        // Each output event begins with its header, so the type can be read before it is known
        // which struct the bytes hold.
        return reinterpret_cast<const clap::EventHeader*>(out.events[i].data())->type;
    };
    EXPECT_EQ(type(0), clap::event_param_gesture_begin);
    EXPECT_EQ(type(1), clap::event_param_value);
    EXPECT_EQ(type(2), clap::event_param_gesture_end);
    const auto& value = *reinterpret_cast<const clap::EventParamValue*>(out.events[1].data());
    EXPECT_DOUBLE_EQ(value.value, 0.5);
    params_->flush(plugin_, &none.list, &out.list);
    EXPECT_EQ(out.events.size(), 3u);  // each gesture is sent once
}

TEST_F(ClapWrapperTest, StateRoundTripsThroughPartialStreams) {
    const auto* state = static_cast<const clap::PluginState*>(plugin_->get_extension(plugin_, clap::ext_state));
    ASSERT_NE(state, nullptr);
    last_created->level_.set_normalized_value(0.9F);
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        std::size_t at = 0;
    } buffer;
    // Accepts one byte per call, however many are offered. The save therefore has to go on from
    // where the last write stopped until all 12 bytes are out; taking one successful write as
    // complete would lose the rest.
    const clap::OStream out{&buffer, [](const clap::OStream* s, const void* data, std::uint64_t size) -> std::int64_t {
                                auto& b = *static_cast<Buffer*>(s->ctx);
                                if (size == 0) return 0;
                                b.bytes.push_back(*static_cast<const std::uint8_t*>(data));
                                return 1;  // one byte at a time
                            }};
    ASSERT_TRUE(state->save(plugin_, &out));
    // Eight bytes of length and four of content. The first byte holds the length 4, as the lowest
    // byte comes first.
    ASSERT_EQ(buffer.bytes.size(), 8u + 4u);
    EXPECT_EQ(buffer.bytes[0], 4u);
    // Moves the parameter away from the saved value, so that the check after the load cannot pass
    // unless the load really set it.
    last_created->level_.set_normalized_value(0.1F);
    const clap::IStream in{&buffer, [](const clap::IStream* s, void* data, std::uint64_t size) -> std::int64_t {
                               auto& b = *static_cast<Buffer*>(s->ctx);
                               if (size == 0 || b.at == b.bytes.size()) return 0;
                               *static_cast<std::uint8_t*>(data) = b.bytes[b.at++];
                               return 1;
                           }};
    ASSERT_TRUE(state->load(plugin_, &in));
    // The test plug-in's state does not keep the exact number: 0.9 was saved and 1.0 comes back.
    // What matters is that it is no longer 0.1.
    EXPECT_FLOAT_EQ(last_created->level_.value(), 1.0F);
}

// The rescan comes from the main-thread callback the load asked for, never from inside the load:
// a host may hold a lock around its load that its rescan takes too. A refused load tells the host
// nothing, but the log says so, since the host shows no reason.
TEST_F(ClapWrapperTest, ARestoreTellsTheHostToRescanValuesOnceItReturnedAndAFailedOneTellsNothing) {
    const auto* state = static_cast<const clap::PluginState*>(plugin_->get_extension(plugin_, clap::ext_state));
    // Builds a new source for each call, so reading starts at the first byte every time.
    const auto load = [&](std::string_view text) {
        StateSource source(text);
        return state->load(plugin_, &source.stream);
    };
    {
        const log::ScopedCapture capture;
        EXPECT_FALSE(load("junk"));
        EXPECT_EQ(capture.records(), (std::vector<log::CapturedRecord>{{log::Level::Warn, "framework::clap",
                                                                        "state not loaded: the plug-in refused it"}}));
    }
    // Calls back by hand although the host was not asked to, to show that the refused load left no
    // rescan waiting.
    plugin_->on_main_thread(plugin_);
    EXPECT_TRUE(host_.rescans.empty());
    EXPECT_EQ(host_.callbacks, 0);
    ASSERT_TRUE(load("high"));
    EXPECT_TRUE(host_.rescans.empty());
    EXPECT_EQ(host_.callbacks, 1);
    plugin_->on_main_thread(plugin_);
    EXPECT_EQ(host_.rescans, std::vector<std::uint32_t>{clap::param_rescan_values});
    plugin_->on_main_thread(plugin_);
    EXPECT_EQ(host_.rescans.size(), 1u);  // once per load
}

// The GUI thread asks for a flush for every gesture, also while the host is processing; only the
// audio thread may not ask.
TEST_F(ClapWrapperTest, GesturesAskForAFlushWhileProcessingToo) {
    GuiContext& gui = static_cast<clap::ClapPlugin*>(plugin_->plugin_data)->gui_context();
    ASSERT_TRUE(activate(48000.0));
    Events none;
    // Starting and processing run on a thread of their own, so that the wrapper sees the test's
    // main thread as a different one, which here plays the GUI. An ASSERT inside the lambda leaves
    // only the lambda, not the test.
    std::thread audio([&] {
        ASSERT_TRUE(plugin_->start_processing(plugin_));
        (void)process(none, 16);
    });
    // Joining first means the two threads never overlap, so the host's plain counters need no
    // lock. The plug-in still counts as processing, since stop_processing was not called.
    audio.join();
    gui.set_parameter_normalized(last_created->level_, 0.5F);  // while processing
    EXPECT_EQ(host_.flush_requests, 1);
    // The thread that processes is the one thread that must not ask.
    std::thread audio_again([&] {
        (void)process(none, 16);
        // This is a new thread, so it has to process before the edit to become the one that
        // processes. The count then stays at the 1 left by the earlier edit.
        gui.set_parameter_normalized(last_created->level_, 0.25F);
    });
    audio_again.join();
    EXPECT_EQ(host_.flush_requests, 1);
}

TEST_F(ClapWrapperTest, AHiddenParameterChangedByTheEditorMarksTheProjectDirty) {
    GuiContext& gui = static_cast<clap::ClapPlugin*>(plugin_->plugin_data)->gui_context();
    gui.set_parameter_normalized(last_created->level_, 0.5F);
    EXPECT_EQ(host_.dirty_marks, 0);  // a visible parameter's events reach the host's record
    // This is the parameter flagged as hidden. Its edit has to mark the state as changed
    // explicitly, so that the host knows there is something to save.
    gui.set_parameter_normalized(last_created->order_, 1.0F);
    EXPECT_EQ(host_.dirty_marks, 1);
    gui.set_parameter_normalized(last_created->order_, 1.0F);
    EXPECT_EQ(host_.dirty_marks, 1);  // no change, nothing to save
}

// Whatever the plug-in object throws, the host gets the call's failure value and the instance
// still works once the plug-in stops throwing.
TEST_F(ClapWrapperTest, AnExceptionInThePluginReachesTheHostAsAFailure) {
    const auto* state = static_cast<const clap::PluginState*>(plugin_->get_extension(plugin_, clap::ext_state));
    clap::ParamInfo level{};
    ASSERT_TRUE(params_->get_info(plugin_, 0, &level));
    // Takes everything it is offered, so a failed save can only come from the plug-in and not from
    // the stream.
    const clap::OStream sink{nullptr, [](const clap::OStream*, const void*, std::uint64_t size) -> std::int64_t {
                                 return static_cast<std::int64_t>(size);
                             }};
    // One host call and a test for its failure value. The function returns true on failure, so
    // that calls which signal it differently, such as a count of 0 or a false result, can share
    // one loop.
    struct Case {
        const char* call;
        std::function<bool()> failed;
    };
    char text[64];
    double value = 0.0;
    clap::ParamInfo got{};
    const Case cases[] = {
        {"activate", [&] { return !activate(48000.0); }},
        {"params.count", [&] { return params_->count(plugin_) == 0; }},
        {"params.get_info", [&] { return !params_->get_info(plugin_, 0, &got); }},
        {"params.get_value", [&] { return !params_->get_value(plugin_, level.id, &value); }},
        {"params.value_to_text", [&] { return !params_->value_to_text(plugin_, level.id, 0.5, text, sizeof text); }},
        {"params.text_to_value", [&] { return !params_->text_to_value(plugin_, level.id, "0.5", &value); }},
        {"state.save", [&] { return !state->save(plugin_, &sink); }},
        {"state.load",
         [&] {
             // Built inside the function because each case runs twice, and a source that was
             // already read would be at its end the second time.
             StateSource source("high");
             return !state->load(plugin_, &source.stream);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        last_created->throwing_ = true;
        EXPECT_TRUE(c.failed());
        last_created->throwing_ = false;
        EXPECT_FALSE(c.failed());  // the same call works again
        // Undoes the successful second run of the activate case, so that later cases start from an
        // inactive instance.
        plugin_->deactivate(plugin_);
    }
    // Activation has to succeed before the plug-in starts throwing, or the calls below would fail
    // for want of an active instance.
    ASSERT_TRUE(activate(48000.0));
    last_created->throwing_ = true;
    EXPECT_FALSE(plugin_->start_processing(plugin_));
    Events none;
    EXPECT_EQ(process(none, 16), clap::process_error);
    // Returns nothing, so there is no failure value to check; the test is that the exception does
    // not leave the call.
    plugin_->reset(plugin_);
    last_created->throwing_ = false;
    EXPECT_EQ(process(none, 16), clap::process_continue);
}

// Uses no fixture, whose setup would already have built an instance, and so starts and shuts down
// the entry itself. The second creation shows that the failed one did not spoil the factory.
TEST(ClapFactory, APluginThatThrowsWhileItIsBuiltGivesTheHostNoInstance) {
    ASSERT_TRUE(clap::plugin_entry.init("/test"));
    const auto* factory =
        static_cast<const clap::PluginFactory*>(clap::plugin_entry.get_factory(clap::plugin_factory_id));
    FakeHost host;
    creation_throws = true;
    EXPECT_EQ(factory->create_plugin(factory, &host.host, "com.example.test"), nullptr);
    creation_throws = false;
    const clap::Plugin* plugin = factory->create_plugin(factory, &host.host, "com.example.test");
    ASSERT_NE(plugin, nullptr);
    // The instance is destroyed without ever being initialised, which CLAP permits.
    plugin->destroy(plugin);
    clap::plugin_entry.deinit();
}

}  // namespace
}  // namespace framework
