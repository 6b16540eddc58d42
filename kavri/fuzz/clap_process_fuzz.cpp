// libFuzzer target: the host's process calls through the plug-in's CLAP entry, with blocks of
// fuzzed sizes and fuzzed event lists: notes on, off and choked, note expressions, parameter
// values and modulation of any double (NaN and infinities included), gestures, transports, MIDI
// 1 and 2 and SysEx bytes, unknown event types and spaces, events shorter than their type, out
// of order and at any time. Every output sample stays finite and inside ±4, and the state saves
// afterwards and loads back to the same values.
//
// The input, read field by field (zeros past its end): a flags byte (bit 0: each block carries a
// transport), then up to eight blocks of [frames: u16][event count: u8] and the events, each
// [kind: u8][time: u8, or u32 when kind bit 6 is set][payload by type]. The kind's low four bits
// are the CLAP event type, bit 4 moves it out of the core space, bit 5 cuts its size to a bare
// header. A value byte below 0xF0 is a step across the parameter's range, 0xF0..0xF7 a special
// double, above it the next eight bytes are the double itself.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kavri/fuzz/clap_fuzz_host.h"

namespace {

using kavri::fuzz::fail;
namespace clap = framework::clap;

constexpr std::size_t max_blocks = 8;
// The blocks of one input share this many frames: enough for every block size the plug-in splits
// differently, few enough to keep a run fast.
constexpr std::uint32_t max_input_frames = 512;

constexpr std::array<double, 8> special_values{
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), -0.0,
    std::numeric_limits<double>::max(),       std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::denorm_min(), 1e300};

class Input {
public:
    Input(kavri::fuzz::ByteReader& in, const std::vector<clap::ParamInfo>& params) : in_(in), params_(params) {}

    double value(double lo, double hi) {
        const auto mode = in_.take<std::uint8_t>();
        if (mode < 0xF0) return lo + (hi - lo) * (mode / 239.0);
        if (mode < 0xF8) return special_values[mode - 0xF0];
        return in_.take<double>();
    }

    // A listed parameter by its index, or any id at all.
    const clap::ParamInfo* param(clap::clap_id& id) {
        const auto index = in_.take<std::uint8_t>();
        if (index < params_.size()) {
            id = params_[index].id;
            return &params_[index];
        }
        id = in_.take<std::uint32_t>();
        return nullptr;
    }

    double param_value(const clap::ParamInfo* info) {
        return info != nullptr ? value(info->min_value, info->max_value) : value(0.0, 1.0);
    }

    template <typename T>
    T take() {
        return in_.take<T>();
    }

private:
    kavri::fuzz::ByteReader& in_;
    const std::vector<clap::ParamInfo>& params_;
};

struct Touched {
    bool modulated = false;  // a parameter modulation event came
    bool other = false;      // an event that is not a parameter's value or modulation came
    bool voiced = false;     // an event that may start a voice came
};

// One event from the input into the list.
void add_event(Input& in, kavri::fuzz::ClapEvents& events, std::vector<std::uint8_t>& sysex, Touched& touched) {
    const auto kind = in.take<std::uint8_t>();
    const std::uint32_t time = (kind & 0x40U) != 0 ? in.take<std::uint32_t>() : in.take<std::uint8_t>();
    const auto type = static_cast<std::uint16_t>(kind & 0x0FU);
    const std::uint16_t space = (kind & 0x10U) != 0 ? 0x4B56 : clap::core_event_space;
    const bool cut = (kind & 0x20U) != 0;
    if (type != clap::event_param_value && type != clap::event_param_mod) touched.other = true;
    // Whatever its space or size: the note-on, MIDI 1 and 2 and SysEx events are all that may start one.
    if (type == clap::event_note_on || type == clap::event_midi || type == clap::event_midi_sysex ||
        type == clap::event_midi2) {
        touched.voiced = true;
    }
    const auto header = [&](auto& e) {
        e.header = {sizeof(e), time, space, type, clap::event_is_live};
        return cut ? static_cast<std::uint32_t>(sizeof(clap::EventHeader)) : static_cast<std::uint32_t>(sizeof(e));
    };
    switch (type) {
    case clap::event_note_on:
    case clap::event_note_off:
    case clap::event_note_choke:
    case clap::event_note_end: {
        clap::EventNote e{};
        e.note_id = in.take<std::int8_t>();
        e.port_index = in.take<std::int8_t>();
        e.channel = in.take<std::int8_t>();
        e.key = in.take<std::int8_t>();
        e.velocity = in.value(0.0, 1.0);
        events.add(e, header(e));
        return;
    }
    case clap::event_note_expression: {
        clap::EventNoteExpression e{};
        e.expression_id = in.take<std::int8_t>();
        e.note_id = in.take<std::int8_t>();
        e.port_index = in.take<std::int8_t>();
        e.channel = in.take<std::int8_t>();
        e.key = in.take<std::int8_t>();
        e.value = in.value(-1.0, 4.0);
        events.add(e, header(e));
        return;
    }
    case clap::event_param_value:
    case clap::event_param_mod: {
        clap::EventParamValue e{};
        const clap::ParamInfo* info = in.param(e.param_id);
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        if (type == clap::event_param_value) {
            e.value = in.param_value(info);
        } else {
            e.value = info != nullptr ? in.value(info->min_value - info->max_value, info->max_value - info->min_value)
                                      : in.value(-1.0, 1.0);
        }
        events.add(e, header(e));  // a modulation event has the value event's layout
        touched.modulated |= type == clap::event_param_mod;
        return;
    }
    case clap::event_param_gesture_begin:
    case clap::event_param_gesture_end: {
        clap::EventParamGesture e{};
        (void)in.param(e.param_id);
        events.add(e, header(e));
        return;
    }
    case clap::event_transport: {
        clap::EventTransport e{};
        e.flags = in.take<std::uint8_t>();
        e.tempo = in.value(1.0, 999.0);
        e.tsig_num = 4;
        e.tsig_denom = 4;
        events.add(e, header(e));
        return;
    }
    case clap::event_midi: {
        clap::EventMidi e{};
        e.port_index = in.take<std::uint8_t>();
        for (std::uint8_t& b : e.data) b = in.take<std::uint8_t>();
        events.add(e, header(e));
        return;
    }
    case clap::event_midi_sysex: {
        clap::EventMidiSysex e{};
        e.port_index = in.take<std::uint8_t>();
        const std::size_t start = sysex.size();
        const std::size_t length = in.take<std::uint8_t>() % 17U;
        for (std::size_t i = 0; i < length; ++i) sysex.push_back(in.take<std::uint8_t>());
        // The list points into the block's SysEx bytes, which are reserved up front and never move.
        e.buffer = length > 0 ? sysex.data() + start : nullptr;
        e.size = static_cast<std::uint32_t>(length);
        events.add(e, header(e));
        return;
    }
    case clap::event_midi2: {
        clap::EventMidi2 e{};
        e.port_index = in.take<std::uint8_t>();
        for (std::uint32_t& w : e.data) w = in.take<std::uint32_t>();
        events.add(e, header(e));
        return;
    }
    default: {
        clap::EventHeader e{};
        e = {sizeof(e), time, space, type, 0};
        events.add(e);
        return;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kavri::fuzz::ClapInstance instance;
    static std::string fresh_state;
    static std::vector<std::uint64_t> fresh;
    static std::vector<std::uint64_t> now;
    static std::vector<std::uint64_t> again;
    static std::string saved;
    static kavri::fuzz::ClapEvents events;
    static kavri::fuzz::ClapEvents unmodulate;
    static std::vector<std::uint8_t> sysex;
    if (fresh.empty()) {
        instance.fingerprint(fresh);
        if (!instance.save(fresh_state)) fail("a fresh instance does not save");
        if (!instance.load(fresh_state)) fail("the fresh state does not load");
        instance.fingerprint(now);
        if (now != fresh) fail("the fresh state loads back to other values");
        for (const clap::ParamInfo& info : instance.param_infos()) {
            clap::EventParamMod e{};
            e.header = {sizeof(e), 0, clap::core_event_space, clap::event_param_mod, 0};
            e.param_id = info.id;
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.amount = 0.0;
            unmodulate.add(e);
        }
        sysex.reserve(256 * 17);
    }

    kavri::fuzz::ByteReader bytes(data, size);
    Input in(bytes, instance.param_infos());
    const auto flags = in.take<std::uint8_t>();
    Touched touched;
    std::uint32_t frames_left = max_input_frames;
    for (std::size_t b = 0; b < max_blocks && !bytes.done(); ++b) {
        const std::uint32_t frames =
            std::min<std::uint32_t>(in.take<std::uint16_t>() % (max_input_frames + 1U), frames_left);
        frames_left -= frames;
        const std::size_t count = in.take<std::uint8_t>();
        events.clear();
        sysex.clear();
        for (std::size_t i = 0; i < count && !bytes.done(); ++i) add_event(in, events, sysex, touched);
        clap::EventTransport transport{};
        if ((flags & 1U) != 0) {
            transport.header = {sizeof(transport), 0, clap::core_event_space, clap::event_transport, 0};
            transport.flags = in.take<std::uint8_t>();
            transport.tempo = in.value(1.0, 999.0);
        }
        (void)instance.process(frames, events, (flags & 1U) != 0 ? &transport : nullptr);
    }

    // The saved state is a function of the values alone: unmoved, they save as the fresh
    // instance saved.
    instance.fingerprint(now);
    if (now == fresh && !touched.modulated && !touched.other) return 0;
    if (now != fresh) {
        if (!instance.save(saved)) fail("the state does not save after processing");
        if (!instance.load(saved)) fail("the state saved after processing does not load back");
        instance.fingerprint(again);
        if (again != now) fail("the state saved after processing loads back to other values");
    }

    // Back to a fresh instance's sound for the next input: no modulation, the fresh values, no
    // voice, a clear chain. The moved values go back through a flush of their fresh plain values,
    // far cheaper than loading the whole fresh state, and the smoothers jump as a load makes them;
    // a value that does not come back bit for bit that way is loaded back with the state.
    if (touched.modulated) instance.flush(unmodulate);
    const bool moved = now != fresh;
    if (moved) {
        events.clear();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == fresh[i]) continue;
            clap::EventParamValue e{};
            e.header = {sizeof(e), 0, clap::core_event_space, clap::event_param_value, 0};
            e.param_id = instance.param_infos()[i].id;
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            std::memcpy(&e.value, &fresh[i], sizeof e.value);
            events.add(e);
        }
        instance.flush(events);
        instance.fingerprint(now);
        if (now != fresh && !instance.load(fresh_state)) fail("the fresh state does not load");
    }
    if (touched.voiced) {
        events.clear();
        events.add(kavri::fuzz::clap_note(clap::event_note_choke, 0, -1));
        (void)instance.process(kavri::fuzz::ClapInstance::choke_frames, events);
    }
    // Values put back by the flush would glide from where the input left them.
    if (touched.modulated || moved) instance.snap_smoothers();
    instance.restart();
    instance.fingerprint(now);
    if (now != fresh) fail("the fresh state loads back to other values");
    return 0;
}
