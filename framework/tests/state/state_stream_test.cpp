#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/src/state/state_stream.h"
#include "framework/tests/support/allocation_counter.h"

namespace framework::state {
namespace {

// A stream over fixed bytes that hands out at most `step` bytes per call and can fail after
// a given number of bytes.
struct FakeStream {
    std::string bytes;
    std::size_t step = 3;
    std::size_t fail_at = std::string::npos;
    std::size_t pos = 0;
    std::size_t calls = 0;

    StreamRead reader() {
        return [this](void* buf, std::uint64_t size) -> std::int64_t {
            ++calls;
            if (pos >= fail_at) return -1;
            const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(size), step, bytes.size() - pos});
            std::memcpy(buf, bytes.data() + pos, n);
            pos += n;
            return static_cast<std::int64_t>(n);
        };
    }
};

std::string le64(std::uint64_t v) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

TEST(StateStream, ClapRoundTripThroughShortWrites) {
    std::string sink;
    const StreamWrite writer = [&](const void* buf, std::uint64_t size) -> std::int64_t {
        const auto n = std::min<std::uint64_t>(size, 5);
        sink.append(static_cast<const char*>(buf), n);
        return static_cast<std::int64_t>(n);
    };
    ASSERT_TRUE(write_clap_state("{\"a\":1}", writer));
    EXPECT_EQ(sink, le64(7) + "{\"a\":1}");

    FakeStream in{sink, 1};
    const auto text = read_clap_state(in.reader());
    ASSERT_TRUE(text.json);
    EXPECT_EQ(*text.json, "{\"a\":1}");

    const StreamWrite refusing = [](const void*, std::uint64_t) -> std::int64_t { return 0; };
    EXPECT_FALSE(write_clap_state("{}", refusing));
}

TEST(StateStream, ClapLengthAndTextFailures) {
    {  // the stream ends inside the 8 count bytes
        FakeStream in{le64(7).substr(0, 5)};
        EXPECT_FALSE(read_clap_state(in.reader()).json);
    }
    {  // a read error in the count
        FakeStream in{le64(7) + "{}", 3, 4};
        EXPECT_FALSE(read_clap_state(in.reader()).json);
    }
    {  // a read error in the text
        FakeStream in{le64(7) + "{\"a\":1}", 3, 10};
        EXPECT_FALSE(read_clap_state(in.reader()).json);
    }
    {  // the text ends early: what came is handed on
        FakeStream in{le64(100) + "{}"};
        const auto text = read_clap_state(in.reader());
        ASSERT_TRUE(text.json);
        EXPECT_EQ(*text.json, "{}");
    }
    {  // bytes beyond the count stay unread
        FakeStream in{le64(2) + "{}garbage", 64};
        EXPECT_EQ(*read_clap_state(in.reader()).json, "{}");
    }
}

TEST(StateStream, ClapCapIsExactly256MiB) {
    FakeStream at_cap{le64(max_state_bytes) + "{}", 8};
    const auto ok = read_clap_state(at_cap.reader());
    ASSERT_TRUE(ok.json);
    EXPECT_EQ(*ok.json, "{}");

    FakeStream past_cap{le64(max_state_bytes + 1) + "{}", 8};
    const auto refused = read_clap_state(past_cap.reader());
    EXPECT_FALSE(refused.json);
    EXPECT_EQ(past_cap.pos, 8u);  // no byte of the text was asked for
    EXPECT_EQ(past_cap.calls, 1u);

    FakeStream huge{le64(~std::uint64_t{0}) + "{}", 8};
    EXPECT_FALSE(read_clap_state(huge.reader()).json);
}

// A stream of `length` bytes of spaces that are never stored, for the cap of VST3 reads.
StreamRead spaces(std::uint64_t length, std::uint64_t& served) {
    served = 0;
    return [length, &served](void* buf, std::uint64_t size) -> std::int64_t {
        const auto n = std::min(size, length - served);
        std::memset(buf, ' ', static_cast<std::size_t>(n));
        served += n;
        return static_cast<std::int64_t>(n);
    };
}

TEST(StateStream, Vst3ReadsToTheEndWithTheSameCap) {
    FakeStream in{"{\"params\":{}}", 4};
    const auto text = read_vst3_state(in.reader());
    ASSERT_TRUE(text.json);
    EXPECT_EQ(*text.json, "{\"params\":{}}");

    FakeStream broken{"{\"params\":{}}", 4, 6};
    EXPECT_FALSE(read_vst3_state(broken.reader()).json);

    std::string sink;
    const StreamWrite writer = [&](const void* buf, std::uint64_t size) -> std::int64_t {
        sink.append(static_cast<const char*>(buf), size);
        return static_cast<std::int64_t>(size);
    };
    ASSERT_TRUE(write_vst3_state("{}", writer));
    EXPECT_EQ(sink, "{}");
}

TEST(StateStream, Vst3PastTheCapFails) {
    // The cap works the same at any size; a small one keeps the test cheap.
    for (const std::uint64_t cap : {std::uint64_t{1}, std::uint64_t{70000}, std::uint64_t{200000}}) {
        std::uint64_t served = 0;
        const auto at = read_vst3_state(spaces(cap, served), cap);
        ASSERT_TRUE(at.json) << cap;
        EXPECT_EQ(at.json->size(), cap);
        const auto past = read_vst3_state(spaces(cap + 1, served), cap);
        EXPECT_FALSE(past.json) << cap;
    }
    EXPECT_EQ(max_state_bytes, 268435456u);
}

TEST(StateStream, Vst3StreamThatTellsItsSizeIsRefusedBeforeAnyRead) {
    FakeStream in{"{}", 1};
    EXPECT_FALSE(read_vst3_state(in.reader(), 2, std::uint64_t{3}).json);
    EXPECT_EQ(in.calls, 0u);
    // A stream that holds more than it said still reads on to the cap.
    FakeStream more{"{\"a\":1}", 2};
    const auto text = read_vst3_state(more.reader(), 100, std::uint64_t{2});
    ASSERT_TRUE(text.json);
    EXPECT_EQ(*text.json, "{\"a\":1}");
}

// A large state holds its text once: the room comes from the CLAP count or the size a VST3 stream
// tells, instead of growing by doubling (which held up to three times the text at its peak).
TEST(StateStream, ATextCostsAboutItsOwnSize) {
    constexpr std::size_t size = std::size_t{24} << 20;
    const std::string text(size, ' ');
    struct Case {
        const char* name;
        std::string bytes;
        bool clap;
    };
    const Case cases[] = {{"CLAP", le64(size) + text, true}, {"VST3 with its size", text, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStream in{c.bytes, 64 * 1024};
        std::size_t peak = 0;
        {
            testing::CountingWindow window;
            const StateText read =
                c.clap ? read_clap_state(in.reader()) : read_vst3_state(in.reader(), max_state_bytes, size);
            ASSERT_TRUE(read.json);
            ASSERT_EQ(read.json->size(), size);
            peak = testing::counted_peak_bytes();
        }
        EXPECT_LE(peak, size + size / 64);
    }
}

// A count is taken at its word only once the bytes bear it out: a stream that declares the cap
// and holds a few bytes (as most of a fuzzer's inputs do) costs a chunk, not 256 MiB, which under
// AddressSanitizer took a tenth of a second to reserve for every input.
TEST(StateStream, ADeclaredSizeThatTheBytesDoNotBearOutCostsLittle) {
    for (const std::size_t held : {std::size_t{0}, std::size_t{100}, std::size_t{60} << 10}) {
        SCOPED_TRACE(held);
        const std::string text(held, ' ');
        FakeStream clap{le64(max_state_bytes) + text, 4096};
        FakeStream vst3{text, 4096};
        std::size_t clap_peak = 0;
        std::size_t vst3_peak = 0;
        {
            testing::CountingWindow window;
            const StateText read = read_clap_state(clap.reader());
            ASSERT_TRUE(read.json);
            EXPECT_EQ(read.json->size(), held);
            clap_peak = testing::counted_peak_bytes();
        }
        {
            testing::CountingWindow window;
            const StateText read = read_vst3_state(vst3.reader(), max_state_bytes, max_state_bytes);
            ASSERT_TRUE(read.json);
            vst3_peak = testing::counted_peak_bytes();
        }
        EXPECT_LT(clap_peak, std::size_t{256} << 10);
        EXPECT_LT(vst3_peak, std::size_t{256} << 10);
    }
}

}  // namespace
}  // namespace framework::state
