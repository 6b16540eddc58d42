#include "framework/src/state/state_stream.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <stdexcept>

namespace framework::state {
namespace {

// Text is read in chunks so that a large declared count costs memory only as bytes arrive.
constexpr std::uint64_t chunk_bytes = 64 * 1024;

StateText failure(std::string why) { return {std::nullopt, std::move(why)}; }

// Appends up to `limit` bytes (stopping at the end of the stream); false on a read error.
// With `refuse_past_limit`, one byte more than the limit fails the read. The text's room follows
// what has arrived until the stream has shown more than one chunk, and is then taken at once for
// the `expected` bytes the stream declared (0: unknown): a large state grows with one copy of
// one chunk, and one that declares much but holds a chunk at most costs only what it holds.
bool read_text(const StreamRead& read, std::uint64_t limit, bool refuse_past_limit, std::uint64_t expected,
               std::string& out, std::string& error) {
    // Left uninitialised: only the bytes a read delivers are ever looked at, and clearing the
    // whole chunk for a state of a few kilobytes cost more than reading it.
    const std::unique_ptr<char[]> chunk(new char[chunk_bytes]);
    for (;;) {
        const std::uint64_t room = limit - out.size();
        const std::uint64_t want = refuse_past_limit ? chunk_bytes : std::min<std::uint64_t>(room, chunk_bytes);
        if (want == 0) return true;
        const std::int64_t got = read(chunk.get(), want);
        if (got < 0 || static_cast<std::uint64_t>(got) > want) {
            error = "reading the state failed";
            return false;
        }
        if (got == 0) return true;
        if (static_cast<std::uint64_t>(got) > room) {
            error = "the state is larger than the cap";
            return false;
        }
        const std::size_t size = out.size() + static_cast<std::size_t>(got);
        if (size > out.capacity() && out.size() >= chunk_bytes && expected >= size) {
            out.reserve(static_cast<std::size_t>(std::min(expected, limit)));
        }
        out.append(chunk.get(), static_cast<std::size_t>(got));
    }
}

bool read_into(const StreamRead& read, std::uint64_t limit, bool refuse_past_limit, std::uint64_t expected,
               std::string& out, std::string& error) {
    try {
        return read_text(read, limit, refuse_past_limit, expected, out, error);
    } catch (const std::bad_alloc&) {
        error = "no memory for the state";
        return false;
    } catch (const std::length_error&) {
        error = "no memory for the state";
        return false;
    }
}

bool write_all(std::string_view bytes, const StreamWrite& write) {
    while (!bytes.empty()) {
        const std::int64_t n = write(bytes.data(), bytes.size());
        if (n <= 0 || static_cast<std::uint64_t>(n) > bytes.size()) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

StateText read_clap_state(const StreamRead& read) {
    std::array<unsigned char, 8> count_bytes{};
    std::size_t have = 0;
    while (have < count_bytes.size()) {
        const std::int64_t got = read(count_bytes.data() + have, count_bytes.size() - have);
        if (got < 0 || static_cast<std::uint64_t>(got) > count_bytes.size() - have) {
            return failure("reading the state's length failed");
        }
        if (got == 0) return failure("the state ends before its length");
        have += static_cast<std::size_t>(got);
    }
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < count_bytes.size(); ++i) count |= std::uint64_t{count_bytes[i]} << (8 * i);
    if (count > max_state_bytes) return failure("the state is larger than 256 MiB");

    std::string text;
    std::string error;
    if (!read_into(read, count, false, count, text, error)) return failure(std::move(error));
    // A stream that ended far short of its count hands back the room it did not fill.
    if (text.size() < text.capacity() / 2) text.shrink_to_fit();
    return {std::move(text), {}};
}

StateText read_vst3_state(const StreamRead& read, std::uint64_t max_bytes, std::optional<std::uint64_t> remaining) {
    if (remaining && *remaining > max_bytes) return failure("the state is larger than the cap");
    std::string text;
    std::string error;
    if (!read_into(read, max_bytes, true, remaining.value_or(0), text, error)) return failure(std::move(error));
    return {std::move(text), {}};
}

bool write_clap_state(std::string_view json, const StreamWrite& write) {
    std::array<char, 8> count_bytes{};
    const auto count = static_cast<std::uint64_t>(json.size());
    for (std::size_t i = 0; i < count_bytes.size(); ++i) {
        count_bytes[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    }
    return write_all({count_bytes.data(), count_bytes.size()}, write) && write_all(json, write);
}

bool write_vst3_state(std::string_view json, const StreamWrite& write) { return write_all(json, write); }

}  // namespace framework::state
