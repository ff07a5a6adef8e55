// Channel primitives over scripted streams: line ends, refills at the
// buffer's edge, output blocks, pending failures and misuse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_channel.h"

using namespace console_runtime;

namespace {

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
    EXPECT_EQ(platform_script.reads_made, 2);  // no end-of-input state is kept
}

TEST(ScanToken, StopsAtTheLimitWithoutLookingFurther) {
    TextChannel& channel = scripted_input({"abcd", "efgh"});
    const Token token = scan_token(channel, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(token.bytes), token.length), "abcd");
    EXPECT_EQ(platform_script.reads_made, 1);
}

TEST(WriteBytes, LargeWritesGoOutInFullBlocks) {
    TextChannel& channel = scripted_output(false);
    const std::string text(300, 'x');
    write_bytes(channel, reinterpret_cast<const std::uint8_t*>(text.data()), 300);
    ASSERT_EQ(platform_script.writes.size(), 2u);
    EXPECT_EQ(channel.position, 44);
    write_blanks(channel, 84);
    EXPECT_EQ(platform_script.writes.size(), 3u);
    EXPECT_EQ(channel.position, 0);
}

TEST(WriteBytes, AFailedBlockIsStoredAndTheRestStillPlaced) {
    TextChannel& channel = scripted_output(false);
    platform_script.write_error = 28;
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
    EXPECT_EQ(platform_script.writes, std::vector<std::string>{"   \r\n"});

    TextChannel& file = scripted_output(false);
    write_blanks(file, 3);
    write_line_end(file);
    EXPECT_TRUE(platform_script.writes.empty());
    close_channel(file);
    EXPECT_EQ(platform_script.writes, std::vector<std::string>{"   \r\n"});
}

TEST(Channel, MisuseIsStoredNotFatal) {
    TextChannel& output = scripted_output(false);
    EXPECT_EQ(scan_token(output, 32).length, 0);
    EXPECT_EQ(io_result, error_not_input);

    TextChannel& input = scripted_input({"5"});
    write_blanks(input, 1);
    EXPECT_EQ(io_result, error_not_output);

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
    open_output(channel);
    EXPECT_EQ(platform_script.writes, std::vector<std::string>{"    "});
    EXPECT_EQ(channel.mode, mode_output);
    EXPECT_EQ(channel.position, 0);
}

// Opening a standard stream stores the transfers for its kind.
TEST(OpenStandard, ChoosesTheTransfersForTheKindOfStream) {
    EXPECT_EQ(scripted_input({}, false).transfer_op, &read_block);
    EXPECT_EQ(scripted_input({}, true).transfer_op, &read_lf_terminal_block);
    const TextChannel& file = scripted_output(false);
    EXPECT_EQ(file.transfer_op, &write_file_block);
    EXPECT_EQ(file.flush_op, nullptr);
    const TextChannel& device = scripted_output(true);
    EXPECT_EQ(device.transfer_op, &write_device_block);
    EXPECT_EQ(device.flush_op, &write_device_block);
}

std::string buffered(const TextChannel& channel) {
    return {reinterpret_cast<const char*>(channel.buffer), channel.buffer_end};
}

TEST(ReadBlock, FillsTheWholeBufferWithTheBytesAsTheyCame) {
    TextChannel& channel = scripted_input({std::string(127, 'x') + "\n" + "y"});
    EXPECT_EQ(read_block(channel), 0);
    EXPECT_EQ(buffered(channel), std::string(127, 'x') + "\n");  // an LF alone stays as it is
    channel.position = 5;
    EXPECT_EQ(read_block(channel), 0);
    EXPECT_EQ(buffered(channel), "y");
    EXPECT_EQ(channel.position, 0);
    EXPECT_EQ(read_block(channel), 0);  // the end of input
    EXPECT_EQ(channel.buffer_end, 0);
    platform_script.read_error = 5;
    EXPECT_EQ(read_block(channel), 5);
    EXPECT_EQ(channel.buffer_end, 0);
}

// A terminal hands over one line a read; one that ends it with LF alone
// gets the CR put in front of the LF, and a read asks for one byte less
// than the buffer so that the CR LF still fits.
TEST(ReadLfTerminalBlock, AddsTheCrOfALineEndOfLfAlone) {
    struct ConsoleCase {
        std::string typed;
        std::string buffered;
    };
    const ConsoleCase cases[] = {
        {"5\n", "5\r\n"},
        {"\n", "\r\n"},
        {"5\n6\n", "5\r\n"},
        {"5", "5"},
        {"5\r\n", "5\r\r\n"},  // only the LF is looked at
        {std::string(126, 'a') + "\n", std::string(126, 'a') + "\r\n"},
        {std::string(130, 'a') + "\n", std::string(127, 'a')},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        TextChannel& channel = scripted_input({c.typed}, true);
        channel.position = 3;
        EXPECT_EQ(read_lf_terminal_block(channel), 0);
        EXPECT_EQ(buffered(channel), c.buffered);
        EXPECT_EQ(channel.position, 0);
    }
    TextChannel& channel = scripted_input({}, true);
    platform_script.read_error = 5;
    EXPECT_EQ(read_lf_terminal_block(channel), 5);
    EXPECT_EQ(channel.buffer_end, 0);
}

TEST(ReadLfTerminalBlock, ThroughTheChannelALineEndsAtItsLf) {
    TextChannel& channel = scripted_input({"12\n34\n"}, true);
    EXPECT_EQ(scan_token(channel, 32).length, 2);
    EXPECT_EQ(left_for_next_read(channel), "\r\n34\n");
    read_line_end(channel);
    EXPECT_EQ(left_for_next_read(channel), "34\n");
    EXPECT_EQ(platform_script.reads_made, 1);
}

// What the output transfers make of a write the system cuts short or
// refuses: a file that takes fewer bytes than offered is error 101, a
// device is not in error; the buffer is empty afterwards either way.
TEST(WriteBlock, AShortWriteFailsOnAFileOnly) {
    struct WriteCase {
        bool device;
        std::uint16_t write_limit;
        std::uint16_t write_error;
        std::uint16_t result;
        std::vector<std::string> taken;
    };
    const WriteCase cases[] = {
        {false, 0, 0, 0, {"0123456789"}},
        {true, 0, 0, 0, {"0123456789"}},
        {false, 7, 0, error_short_file_write, {"0123456"}},
        {true, 7, 0, 0, {"0123456"}},
        {false, 0, 28, 28, {}},
        {true, 0, 28, 28, {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.device ? "device" : "file") + " limit " + std::to_string(c.write_limit) + " error " +
                     std::to_string(c.write_error));
        TextChannel& channel = scripted_output(c.device);
        platform_script.write_limit = c.write_limit;
        platform_script.write_error = c.write_error;
        write_bytes(channel, reinterpret_cast<const std::uint8_t*>("0123456789"), 10);
        EXPECT_EQ(channel.transfer_op(channel), c.result);
        EXPECT_EQ(platform_script.writes, c.taken);
        EXPECT_EQ(channel.position, 0);
        EXPECT_EQ(platform_script.writes_made, 1);
        EXPECT_EQ(channel.transfer_op(channel), 0);  // nothing waiting: no system call
        EXPECT_EQ(platform_script.writes_made, 1);
    }
}

// A short write of a file found when the run's output is written out at
// its close is stored as the statement's failure.
TEST(WriteBlock, AShortFileWriteAtTheCloseIsStored) {
    TextChannel& channel = scripted_output(false);
    platform_script.write_limit = 3;
    write_blanks(channel, 5);
    close_channel(channel);
    EXPECT_EQ(io_result, error_short_file_write);
    EXPECT_EQ(all_written(), "   ");
}

TEST(Channel, BindKeepsTheFirst79CharactersOfTheName) {
    TextChannel channel{};
    const std::string long_name(100, 'n');
    bind_channel(channel, long_name.c_str());
    EXPECT_EQ(std::string(channel.name), std::string(79, 'n'));
    EXPECT_EQ(channel.mode, mode_closed);
    EXPECT_EQ(channel.buffer, channel.buffer_area);
}

}  // namespace
