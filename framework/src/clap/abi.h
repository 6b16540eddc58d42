// Our declarations of the CLAP 1.2 C ABI: only the records and extensions the wrapper and
// kavri-host speak. Layouts follow the x86-64 ABI; the static_asserts at the end pin every size
// and offset a host relies on, so a slip here fails the build instead of corrupting memory.
// Beside each function is the thread rule CLAP gives it: [main-thread], [audio-thread] (the
// host's processing thread), [thread-safe] (any thread), with the state it needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace framework::clap {

using clap_id = std::uint32_t;
// Stands for "no id" where an id is optional, for example an audio port without an in-place
// partner. A real port or parameter must not use it.
inline constexpr clap_id invalid_id = UINT32_MAX;
// Lengths of the character arrays embedded in the info records, terminating zero included. They
// are part of the ABI: changing one moves every member behind the array.
inline constexpr std::size_t name_size = 256;
inline constexpr std::size_t path_size = 1024;

// Three 32-bit numbers, 12 bytes. Records that start with it and go on with a pointer have 4 bytes
// of padding after it.
struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
// The version these declarations follow, for filling in the clap_version members.
inline constexpr Version version{1, 2, 10};

// Declared ahead because the factory and the callbacks refer to both by pointer before their
// definitions.
struct Host;
struct Plugin;

// The first thing a host reaches in a plug-in library. The path is init, get_factory with a
// factory id, then the factory's calls, and finally deinit.
struct PluginEntry {
    Version clap_version;
    // Since calls may repeat, each successful init must be balanced by one deinit, and resources
    // may go only with the last.
    bool (*init)(const char* plugin_path);               // [thread-safe], may come more than once
    void (*deinit)();                                    // [thread-safe], once per init
    // The result is untyped; the id tells the caller which record to cast it to, and null means
    // that the factory is not offered.
    const void* (*get_factory)(const char* factory_id);  // [thread-safe], between init and deinit
};

struct PluginDescriptor {
    Version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // An array of strings ended by a null pointer; there is no separate count.
    const char* const* features;
};

inline constexpr const char* plugin_factory_id = "clap.plugin-factory";

// A host lists descriptors by index from 0 to the count less one, then creates an instance by the
// descriptor's id rather than by index.
struct PluginFactory {
    std::uint32_t (*get_plugin_count)(const PluginFactory* factory);  // [thread-safe]
    const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory,
                                                     std::uint32_t index);  // [thread-safe]
    // Returns null on failure. The new instance still needs its own init before other use, and the
    // host ends it with destroy.
    const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                   const char* plugin_id);  // [thread-safe]
};

// ---- events --------------------------------------------------------------------------------

inline constexpr std::uint16_t core_event_space = 0;

// Separate bits that may be combined in EventHeader::flags.
enum EventFlags : std::uint32_t { event_is_live = 1, event_dont_record = 2 };

// Plain numbers, not bits. They have this meaning only when the header's space_id is
// core_event_space; another space may reuse the same numbers.
enum EventType : std::uint16_t {
    event_note_on = 0,
    event_note_off = 1,
    event_note_choke = 2,
    event_note_end = 3,
    event_note_expression = 4,
    event_param_value = 5,
    event_param_mod = 6,
    event_param_gesture_begin = 7,
    event_param_gesture_end = 8,
    event_transport = 9,
    event_midi = 10,
    event_midi_sysex = 11,
    event_midi2 = 12,
};

// The first member of each event record, so a pointer to it can be cast to the full record once
// space_id and type have been checked.
struct EventHeader {
    // Size in bytes of the whole event, header included; for example 40 for an EventNote.
    std::uint32_t size;
    // Offset in sample frames from the start of the current block, not a running clock.
    std::uint32_t time;
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// note_id, port_index, channel and key may be -1: a wildcard.
struct EventNote {
    EventHeader header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    // The members up to here end at byte 42 - 16 = 26, so 6 bytes of padding bring velocity to
    // offset 32 and the record to 40 bytes.
    std::int16_t key;
    double velocity;
};

struct EventNoteExpression {
    EventHeader header;
    std::int32_t expression_id;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    // With expression_id the members end at byte 30, so only 2 bytes of padding precede value, and
    // the record has the same 40 bytes as EventNote.
    std::int16_t key;
    double value;
};

struct EventParamValue {
    EventHeader header;
    clap_id param_id;
    // The pointer the plug-in gave in ParamInfo, handed back to spare it a lookup by id. It may be
    // null, so param_id must remain enough to find the parameter.
    void* cookie;
    // The four note fields narrow the change to matching notes; with -1 in all of them it applies
    // to the parameter as a whole.
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // A plain value in the range given by ParamInfo, not a normalised position.
    double value;
};

struct EventParamMod {
    EventHeader header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // An offset added to the parameter's value while that value itself stays as it is. The layout
    // equals EventParamValue, so only the type tells the two apart.
    double amount;
};

// Begin and end share this record; the header's type says which it is. Value changes made by one
// user movement belong between the pair.
struct EventParamGesture {
    EventHeader header;
    clap_id param_id;
};

// The "has" bits say which members of EventTransport hold valid data; the others describe the
// state of playback.
enum TransportFlags : std::uint32_t {
    transport_has_tempo = 1,
    transport_has_beats_timeline = 2,
    transport_has_seconds_timeline = 4,
    transport_has_time_signature = 8,
    transport_is_playing = 16,
    transport_is_recording = 32,
    transport_is_loop_active = 64,
    transport_is_within_pre_roll = 128,
};

struct EventTransport {
    EventHeader header;
    std::uint32_t flags;
    // Beat and second positions are fixed-point integers with 31 fractional bits: 1.5 beats is
    // stored as 1.5 * 2^31 = 3221225472.
    std::int64_t song_pos_beats;
    std::int64_t song_pos_seconds;
    double tempo;
    // Tempo change per sample, valid until the next transport event.
    double tempo_inc;
    std::int64_t loop_start_beats;
    std::int64_t loop_end_beats;
    std::int64_t loop_start_seconds;
    std::int64_t loop_end_seconds;
    std::int64_t bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct EventMidi {
    EventHeader header;
    std::uint16_t port_index;
    // Holds the bytes of one short message; longer system exclusive data uses EventMidiSysex.
    std::uint8_t data[3];
};

struct EventMidiSysex {
    EventHeader header;
    std::uint16_t port_index;
    // Only borrowed from the sender: a receiver that needs the bytes after the current call must
    // copy them.
    const std::uint8_t* buffer;
    std::uint32_t size;
};

struct EventMidi2 {
    EventHeader header;
    std::uint16_t port_index;
    // Four 32-bit words, enough for the longest universal MIDI packet. They need 4-byte alignment,
    // hence 2 bytes of padding before them and 36 in total.
    std::uint32_t data[4];
};

// Both lists are used only inside the process or params.flush call that received them, on its thread.
struct InputEvents {
    // Belongs to the side that made the list, which finds its own data through it; the caller just
    // passes the list pointer back.
    void* ctx;
    std::uint32_t (*size)(const InputEvents* list);
    // Returns only the header; its size, space and type decide how the rest is read. Events come
    // sorted by time.
    const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents {
    void* ctx;
    // Returns false if the event could not be taken, so the sender has to handle a refusal. Events
    // must be pushed in order of time.
    bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};

// ---- process -------------------------------------------------------------------------------

struct AudioBuffer {
    // One pointer per channel, each to the frames of the block. The sample format in use decides
    // whether this array or data64 is read.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit n set means that channel n holds one constant value throughout the block. It is a hint:
    // the samples must still be filled in.
    std::uint64_t constant_mask;
};

// Returned by Plugin::process as a plain 32-bit integer. Everything but process_error reports
// success and tells the host whether it may stop calling for now.
enum ProcessStatus : std::int32_t {
    process_error = 0,
    process_continue = 1,
    process_continue_if_not_quiet = 2,
    process_tail = 3,
    process_sleep = 4,
};

struct Process {
    // A sample counter that keeps running across blocks, or -1 if the host has none.
    std::int64_t steady_time;
    std::uint32_t frames_count;
    // May be null when the host has no transport, so it has to be tested before use.
    const EventTransport* transport;
    const AudioBuffer* audio_inputs;
    AudioBuffer* audio_outputs;
    // Counts of ports, that is of AudioBuffer records, not of channels; each buffer carries its
    // own channel_count.
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const InputEvents* in_events;
    const OutputEvents* out_events;
};

// ---- host and plug-in ----------------------------------------------------------------------

struct Host {
    Version clap_version;
    // The host's own data. A plug-in passes the Host pointer back in each call and leaves this
    // member alone.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns null for an unsupported extension; otherwise the id determines the record type to
    // cast to.
    const void* (*get_extension)(const Host* host, const char* extension_id);  // [thread-safe]
    void (*request_restart)(const Host* host);   // [thread-safe]: deactivate and activate again
    void (*request_process)(const Host* host);   // [thread-safe]: activate and process
    void (*request_callback)(const Host* host);  // [thread-safe]: call on_main_thread soon
};

// The order of use is init, activate, start_processing, any number of process calls,
// stop_processing, deactivate, destroy. The state in each thread rule follows from it.
struct Plugin {
    const PluginDescriptor* desc;
    void* plugin_data;
    bool (*init)(const Plugin* plugin);     // [main-thread]
    void (*destroy)(const Plugin* plugin);  // [main-thread & !active]
    // The frame counts bound the blocks until deactivate, so buffers sized for max_frames_count
    // here need no allocation during process.
    bool (*activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);                       // [main-thread & !active]
    void (*deactivate)(const Plugin* plugin);                               // [main-thread & active]
    bool (*start_processing)(const Plugin* plugin);                         // [audio-thread & active & !processing]
    void (*stop_processing)(const Plugin* plugin);                          // [audio-thread & active & processing]
    // Clears running sound such as voices and delay lines while parameter values stay.
    void (*reset)(const Plugin* plugin);                                    // [audio-thread & active]
    std::int32_t (*process)(const Plugin* plugin, const Process* process);  // [audio-thread & active & processing]
    const void* (*get_extension)(const Plugin* plugin, const char* id);     // [thread-safe]
    void (*on_main_thread)(const Plugin* plugin);                           // [main-thread]
};

// ---- extensions ----------------------------------------------------------------------------

inline constexpr const char* ext_audio_ports = "clap.audio-ports";
// These ids are compared as text, not by address, since host and plug-in are separate binaries
// with their own copies.
inline constexpr const char* ext_note_ports = "clap.note-ports";
inline constexpr const char* ext_params = "clap.params";
inline constexpr const char* ext_state = "clap.state";
inline constexpr const char* ext_latency = "clap.latency";
inline constexpr const char* ext_gui = "clap.gui";
inline constexpr const char* ext_timer_support = "clap.timer-support";
inline constexpr const char* ext_posix_fd_support = "clap.posix-fd-support";
inline constexpr const char* ext_thread_check = "clap.thread-check";
inline constexpr const char* ext_log = "clap.log";
inline constexpr const char* ext_voice_info = "clap.voice-info";
inline constexpr const char* ext_tail = "clap.tail";
inline constexpr const char* ext_render = "clap.render";

inline constexpr const char* port_stereo = "stereo";
enum AudioPortFlags : std::uint32_t { audio_port_is_main = 1, audio_port_supports_64bits = 2 };

struct AudioPortInfo {
    clap_id id;
    // The name is stored in the record itself, so the host keeps no pointer into the plug-in for
    // it.
    char name[name_size];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // The id of the port in the other direction that may share the same buffer, or invalid_id if
    // there is none.
    clap_id in_place_pair;
};

struct PluginAudioPorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);                                 // [main-thread]
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);  // [main-thread]
};

// One bit per dialect: supported_dialects may combine several, while preferred_dialect names a
// single one.
enum NoteDialect : std::uint32_t {
    note_dialect_clap = 1,
    note_dialect_midi = 2,
    note_dialect_midi_mpe = 4,
    note_dialect_midi2 = 8,
};

struct NotePortInfo {
    clap_id id;
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[name_size];
};

struct PluginNotePorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);                                // [main-thread]
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, NotePortInfo* info);  // [main-thread]
};

// The values jump because CLAP assigns the bits in between to finer per-note flags that are not
// declared here.
enum ParamInfoFlags : std::uint32_t {
    param_is_stepped = 1,
    param_is_periodic = 2,
    param_is_hidden = 4,
    param_is_readonly = 8,
    param_is_bypass = 16,
    param_is_automatable = 32,
    param_is_modulatable = 1024,
    param_requires_process = 32768,
    // Goes together with param_is_stepped, as the choices are whole numbers.
    param_is_enum = 65536,
};

struct ParamInfo {
    clap_id id;
    std::uint32_t flags;
    // Comes back in parameter events, so it must stay valid as long as the host may use this
    // information.
    void* cookie;
    char name[name_size];
    char module[path_size];
    double min_value;
    double max_value;
    double default_value;
};

// Listing goes by index, while every later access goes by the stable clap_id; the two must not be
// mixed.
struct PluginParams {
    std::uint32_t (*count)(const Plugin* plugin);                                        // [main-thread]
    bool (*get_info)(const Plugin* plugin, std::uint32_t param_index, ParamInfo* info);  // [main-thread]
    bool (*get_value)(const Plugin* plugin, clap_id param_id, double* value);            // [main-thread]
    // The plug-in writes into the host's buffer and must stay within capacity, terminating zero
    // included.
    bool (*value_to_text)(const Plugin* plugin, clap_id param_id, double value, char* buffer,
                          std::uint32_t capacity);                                                   // [main-thread]
    bool (*text_to_value)(const Plugin* plugin, clap_id param_id, const char* text, double* value);  // [main-thread]
    // [active ? audio-thread : main-thread]; never at the same time as process.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// Bits that may be combined, from a light refresh of values to a full rescan; param_rescan_all is
// for a plug-in that is not active.
enum ParamRescanFlags : std::uint32_t {
    param_rescan_values = 1,
    param_rescan_text = 2,
    param_rescan_info = 4,
    param_rescan_all = 8,
};

struct HostParams {
    void (*rescan)(const Host* host, std::uint32_t flags);                   // [main-thread]
    void (*clear)(const Host* host, clap_id param_id, std::uint32_t flags);  // [main-thread]
    // Asks the host to call PluginParams::flush, so that changes get through even when no process
    // call would carry them.
    void (*request_flush)(const Host* host);                                 // [thread-safe & !audio-thread]
};

// Streams are used only inside the state call that received them, on its thread.
struct IStream {
    void* ctx;
    // Returns the bytes read, 0 at the end and -1 on error. A call may deliver less than asked
    // for, so the reader has to loop.
    std::int64_t (*read)(const IStream* stream, void* buffer, std::uint64_t size);
};

struct OStream {
    void* ctx;
    // Returns the bytes written or -1 on error. After a partial write the caller continues with
    // the rest.
    std::int64_t (*write)(const OStream* stream, const void* buffer, std::uint64_t size);
};

struct PluginState {
    bool (*save)(const Plugin* plugin, const OStream* stream);  // [main-thread]
    bool (*load)(const Plugin* plugin, const IStream* stream);  // [main-thread]
};

struct HostState {
    // Tells the host that the state differs from the last save; it carries no data, and the host
    // calls save when it wants them.
    void (*mark_dirty)(const Host* host);  // [main-thread]
};

struct PluginLatency {
    // The delay is counted in sample frames.
    std::uint32_t (*get)(const Plugin* plugin);  // [main-thread & (being-activated | active)]
};

struct HostLatency {
    // [main-thread & being-activated]: only from inside activate; while active, request_restart.
    void (*changed)(const Host* host);
};

struct PluginTail {
    // The tail is counted in sample frames too; a value of INT32_MAX or more means that it does
    // not end.
    std::uint32_t (*get)(const Plugin* plugin);  // [main-thread, audio-thread]
};

enum LogSeverity : std::int32_t {
    log_debug = 0,
    log_info = 1,
    log_warning = 2,
    log_error = 3,
    log_fatal = 4,
    log_host_misbehaving = 5,
    log_plugin_misbehaving = 6,
};

struct HostLog {
    void (*log)(const Host* host, std::int32_t severity, const char* message);  // [thread-safe]
};

struct HostThreadCheck {
    bool (*is_main_thread)(const Host* host);   // [thread-safe]
    bool (*is_audio_thread)(const Host* host);  // [thread-safe]
};

// voice_count is the number of voices currently usable and voice_capacity the number allocated, so
// the first must not exceed the second.
struct VoiceInfo {
    std::uint32_t voice_count;
    std::uint32_t voice_capacity;
    std::uint64_t flags;
};

struct PluginVoiceInfo {
    bool (*get)(const Plugin* plugin, VoiceInfo* info);  // [main-thread & active]
};

inline constexpr const char* window_api_x11 = "x11";

struct Window {
    // Selects the valid union member: with window_api_x11 that is x11. Reading another member
    // would misinterpret the handle.
    const char* api;
    union {
        unsigned long x11;
        void* cocoa;
        void* win32;
        void* ptr;
    };
};

// Three one-byte flags and one byte of padding bring the first ratio member to offset 4. The ratio
// matters only if preserve_aspect_ratio is set.
struct GuiResizeHints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// Every function of the plug-in's GUI extension is [main-thread].
struct PluginGui {
    bool (*is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
    // Comes before the calls that size, attach or show the window; destroy ends what it began.
    bool (*create)(const Plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const Plugin* plugin);
    bool (*set_scale)(const Plugin* plugin, double scale);
    bool (*get_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const Plugin* plugin);
    bool (*get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
    // Changes the proposed size in place to the nearest one the plug-in can take; set_size then
    // applies it.
    bool (*adjust_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    // Embeds a window that is not floating, while set_transient keeps a floating one above the
    // given window.
    bool (*set_parent)(const Plugin* plugin, const Window* window);
    bool (*set_transient)(const Plugin* plugin, const Window* window);
    void (*suggest_title)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct HostGui {
    void (*resize_hints_changed)(const Host* host);                                       // [thread-safe & !floating]
    bool (*request_resize)(const Host* host, std::uint32_t width, std::uint32_t height);  // [thread-safe & !floating]
    bool (*request_show)(const Host* host);                                               // [thread-safe]
    bool (*request_hide)(const Host* host);                                               // [thread-safe]
    // If was_destroyed is true, the host must still call PluginGui::destroy to acknowledge it.
    void (*closed)(const Host* host, bool was_destroyed);                                 // [thread-safe]
};

struct PluginTimerSupport {
    void (*on_timer)(const Plugin* plugin, clap_id timer_id);  // [main-thread]
};

struct HostTimerSupport {
    // The host chooses the id and writes it to timer_id; on_timer receives the same id, which
    // tells several timers apart.
    bool (*register_timer)(const Host* host, std::uint32_t period_ms, clap_id* timer_id);  // [main-thread]
    bool (*unregister_timer)(const Host* host, clap_id timer_id);                          // [main-thread]
};

enum PosixFdFlags : std::uint32_t { posix_fd_read = 1, posix_fd_write = 2, posix_fd_error = 4 };

// The host watches the descriptors registered through HostPosixFdSupport and reports ready ones
// here, with PosixFdFlags bits in flags.
struct PluginPosixFdSupport {
    void (*on_fd)(const Plugin* plugin, int fd, std::uint32_t flags);  // [main-thread]
};

struct HostPosixFdSupport {
    bool (*register_fd)(const Host* host, int fd, std::uint32_t flags);  // [main-thread]
    bool (*modify_fd)(const Host* host, int fd, std::uint32_t flags);    // [main-thread]
    bool (*unregister_fd)(const Host* host, int fd);                     // [main-thread]
};

// ---- layout pins ---------------------------------------------------------------------------

static_assert(sizeof(Version) == 12);
// 12 bytes of version, 4 of padding and three 8-byte pointers give 40.
static_assert(sizeof(PluginEntry) == 40);
static_assert(sizeof(PluginDescriptor) == 88);
static_assert(sizeof(PluginFactory) == 24);
static_assert(sizeof(Plugin) == 96);
static_assert(sizeof(Host) == 88);
static_assert(sizeof(EventHeader) == 16);
static_assert(sizeof(EventNote) == 40);
static_assert(sizeof(EventNoteExpression) == 40);
static_assert(sizeof(EventParamValue) == 56);
static_assert(sizeof(EventParamMod) == 56);
static_assert(sizeof(EventParamGesture) == 20);
// Up to song_pos_seconds there are 40 bytes, padding included; eight 8-byte members and 8 bytes of
// bar number and time signature make 104.
static_assert(sizeof(EventTransport) == 104);
static_assert(sizeof(EventMidi) == 24);
static_assert(sizeof(EventMidiSysex) == 40);
static_assert(sizeof(EventMidi2) == 36);
static_assert(sizeof(InputEvents) == 24);
static_assert(sizeof(OutputEvents) == 16);
static_assert(sizeof(AudioBuffer) == 32);
static_assert(sizeof(Process) == 64);
static_assert(sizeof(IStream) == 16);
static_assert(sizeof(OStream) == 16);
static_assert(sizeof(AudioPortInfo) == 288);
static_assert(sizeof(NotePortInfo) == 268);
static_assert(sizeof(ParamInfo) == 1320);
static_assert(sizeof(PluginParams) == 48);
// Fifteen function pointers of 8 bytes each. An added or dropped function changes the total.
static_assert(sizeof(PluginGui) == 120);
static_assert(sizeof(HostGui) == 40);
static_assert(sizeof(Window) == 16);
static_assert(sizeof(GuiResizeHints) == 12);
static_assert(sizeof(VoiceInfo) == 16);
// A size alone cannot reveal two swapped members of equal size, so these offsets fix chosen
// members as well.
static_assert(offsetof(EventNote, velocity) == 32);
static_assert(offsetof(EventParamValue, value) == 48);
static_assert(offsetof(EventParamMod, amount) == 48);
// 4 + 4 + 8 + 256 + 1024 = 1296, so this pin also catches a changed name_size or path_size.
static_assert(offsetof(ParamInfo, min_value) == 1296);
static_assert(offsetof(Process, in_events) == 48);
static_assert(offsetof(EventTransport, tempo) == 40);

}  // namespace framework::clap
