// Moving a saved state's JSON text through a host's byte stream. CLAP frames the text with
// an 8-byte little-endian byte count; VST3 streams carry the text alone. Reads and writes
// may be partial: they are continued until done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace framework::state {

// Larger states are refused before any of their text is read.
inline constexpr std::uint64_t max_state_bytes = 268435456;  // 256 MiB

// Reads up to `size` bytes into `buffer`; returns the count read, 0 at the end of the
// stream, or a negative number on an error.
using StreamRead = std::function<std::int64_t(void* buffer, std::uint64_t size)>;
// Writes up to `size` bytes; returns the count written (0 or less is a failure).
using StreamWrite = std::function<std::int64_t(const void* buffer, std::uint64_t size)>;

struct StateText {
    std::optional<std::string> json;  // empty on failure
    std::string error;
};

// Main thread. A stream that ends inside the text yields the bytes read so far. Once more than a
// chunk of text has come, its room is taken at once, from the count, so a state costs about its
// own size; a count that the bytes do not bear out costs nothing up to then.
[[nodiscard]] StateText read_clap_state(const StreamRead& read);
// Main thread. Every byte to the end of the stream, refused past the cap. When the stream could
// tell how many bytes it holds (`remaining`), a count past the cap is refused before any byte is
// read and the text's room is taken as for CLAP; a stream that then holds more still reads on to
// the cap.
[[nodiscard]] StateText read_vst3_state(const StreamRead& read, std::uint64_t max_bytes = max_state_bytes,
                                        std::optional<std::uint64_t> remaining = std::nullopt);

// Main thread. False when the stream refuses bytes.
[[nodiscard]] bool write_clap_state(std::string_view json, const StreamWrite& write);
[[nodiscard]] bool write_vst3_state(std::string_view json, const StreamWrite& write);

}  // namespace framework::state
