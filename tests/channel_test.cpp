// Channel primitives over scripted streams: line ends, refills at the
// buffer's edge, output blocks, pending failures and misuse.

#include <gtest/gtest.h>

#include <string>

#include "scripted_channel.h"

using namespace console_runtime;

namespace {

// One scripted input and what one read_line_end must leave of it. Each string in chunks is handed
// over by a separate read, so a case can split CR from LF across a refill.
struct LineEndCase {
    std::vector<std::string> chunks;
    const char* left;
};

const LineEndCase line_end_cases[] = {
    {{"abc\r\n5\r\n"}, "5\r\n"},
    {{"abc\r5\r\n"}, "5\r\n"},  // CR alone ends the line
    {{"abc\r\r\n"}, "\r\n"},
    {{"abc\n\r5"}, "5"},   // LF before the CR is an ordinary byte
    {{"abc\n5\r\n"}, ""},  // LF alone is no line end
    {{"abc\x1a"
      "def\r\n"},
     "\x1a"
     "def\r\n"},
    {{"abc\r\x1a"}, "\x1a"},  // eof_mark stops the look for the LF too
    {{"abc\r", "\n5"}, "5"},  // CR at the end of one read, LF at the start of the next
    {{"abc"}, ""},
    {{"x", "y", "z", "\r", "\n"}, ""},
};

TEST(ReadLineEnd, DiscardsThroughCrAndAnLfRightAfterIt) {
    for (const LineEndCase& c : line_end_cases) {
        SCOPED_TRACE(testing::PrintToString(c.chunks));
        TextChannel& channel = scripted_input(c.chunks);
        read_line_end(channel);
        EXPECT_EQ(io_result, 0);
        EXPECT_EQ(left_for_next_read(channel), c.left);
    }
}

TEST(ReadLineEnd, EofMarkStaysForEveryLaterRead) {
    TextChannel& channel =
        scripted_input({"abc\x1a"
                        "5\r\n"});
    // The first call drops abc and halts in front of 0x1A without consuming it; the second finds
    // the mark at once and moves nothing. The scan then yields an empty token for the same reason,
    // so the 5 behind the mark is never reached.
    read_line_end(channel);
    read_line_end(channel);
    EXPECT_EQ(scan_token(channel, 32).length, 0);
    EXPECT_EQ(left_for_next_read(channel),
              "\x1a"
              "5\r\n");
}

TEST(ScanToken, AtTheEndOfInputAsksTheSystemAgainEachTime) {
    TextChannel& channel = scripted_input({});
    EXPECT_EQ(scan_token(channel, 32).length, 0);
    EXPECT_EQ(scan_token(channel, 32).length, 0);
    // Each scan of the exhausted stream costs one read, so two scans make two.
    EXPECT_EQ(script.reads_made, 2);  // no end-of-input state is kept
}

TEST(ScanToken, StopsAtTheLimitWithoutLookingFurther) {
    TextChannel& channel = scripted_input({"abcd", "efgh"});
    const Token token = scan_token(channel, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(token.bytes), token.length), "abcd");
    // The first chunk fills the limit of 4 exactly. Checking whether a separator follows would
    // need the second chunk, and so a second read.
    EXPECT_EQ(script.reads_made, 1);
}

TEST(WriteBytes, LargeWritesGoOutInFullBlocks) {
    TextChannel& channel = scripted_output(false);
    const std::string text(300, 'x');
    write_bytes(channel, reinterpret_cast<const std::uint8_t*>(text.data()), 300);
    // 300 bytes are two blocks of 128 and 44 left in the buffer. The 84 blanks below bring that to
    // 128, and a block goes out as soon as it is full, not when the next byte arrives.
    ASSERT_EQ(script.writes.size(), 2u);
    EXPECT_EQ(channel.position, 44);
    write_blanks(channel, 84);
    EXPECT_EQ(script.writes.size(), 3u);
    EXPECT_EQ(channel.position, 0);
}

TEST(WriteBytes, AFailedBlockIsStoredAndTheRestStillPlaced) {
    TextChannel& channel = scripted_output(false);
    script.write_error = 28;
    // 130 blanks fill one block of 128, whose write fails, and leave 2.
    write_blanks(channel, 130);
    EXPECT_EQ(io_result, 28);
    EXPECT_EQ(channel.position, 2);  // the failed block is dropped, the rest waits
    write_blanks(channel, 5);        // a pending failure writes nothing more
    EXPECT_EQ(channel.position, 2);
}

TEST(WriteLineEnd, FlushesOnADeviceOnly) {
    TextChannel& device = scripted_output(true);
    write_blanks(device, 3);
    write_line_end(device);
    EXPECT_EQ(script.writes, std::vector<std::string>{"   \r\n"});

    TextChannel& file = scripted_output(false);
    write_blanks(file, 3);
    write_line_end(file);
    EXPECT_TRUE(script.writes.empty());
    // Closing writes out what the line end left in the buffer.
    close_channel(file);
    EXPECT_EQ(script.writes, std::vector<std::string>{"   \r\n"});
}

TEST(Channel, MisuseIsStoredNotFatal) {
    TextChannel& output = scripted_output(false);
    EXPECT_EQ(scan_token(output, 32).length, 0);
    EXPECT_EQ(io_result, error_not_input);

    TextChannel& input = scripted_input({"5"});
    write_blanks(input, 1);
    EXPECT_EQ(io_result, error_not_output);

    // Cleared so that the next check sees the result of the close itself and not the error stored
    // above.
    io_result = 0;
    close_channel(input);
    EXPECT_EQ(io_result, 0);
    close_channel(input);
    EXPECT_EQ(io_result, error_not_open);

    io_result = 0;
    TextChannel never_bound{};
    open_input(never_bound);
    EXPECT_EQ(io_result, error_not_bound);
    EXPECT_NE(never_bound.mode, mode_input);
}

TEST(Channel, ReopeningAnOpenOutputWritesItOutFirst) {
    TextChannel& channel = scripted_output(false);
    write_blanks(channel, 4);
    // Takes the place of the channel's open step: it sets the transfer routine and returns 0 for
    // success, so open_output can finish and later writes are still recorded.
    channel.open_op = [](TextChannel& reopened) -> std::uint16_t {
        reopened.transfer_op = recorded_write;
        return 0;
    };
    open_output(channel);
    EXPECT_EQ(script.writes, std::vector<std::string>{"    "});
    EXPECT_EQ(channel.mode, mode_output);
    EXPECT_EQ(channel.position, 0);
}

TEST(Channel, BindKeepsTheFirst79CharactersOfTheName) {
    TextChannel channel{};
    const std::string long_name(100, 'n');
    bind_channel(channel, long_name.c_str());
    // Reading name as a C string also checks that a NUL follows character 79.
    EXPECT_EQ(std::string(channel.name), std::string(79, 'n'));
    EXPECT_EQ(channel.mode, mode_closed);
    // The buffer pointer refers to the channel's own storage, so a memberwise copy would still
    // point into the original.
    EXPECT_EQ(channel.buffer, channel.buffer_area);
}

}  // namespace
