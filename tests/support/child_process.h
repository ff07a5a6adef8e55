// The one place where test code starts a program as a child process: the
// child's standard streams set up before it runs, its input fed and its
// output drained while it runs, and its end waited for with a time-out.
// run_program, run_with_faults and the terminal session are front ends of
// this core.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

using Clock = std::chrono::steady_clock;

int elapsed_ms(Clock::time_point since);

// Ends the test with the failed call's name and the system's reason.
[[noreturn]] void fail(const char* what);

// Under the runner (wine): each line of a run's standard error in which wine
// says it could not run the program ("wine: ...") becomes a failure of the
// test that names wine as its cause. A run that does not end in time is
// reported with what it was doing (wait_for_child), and a program's
// standard error never goes to the test's own (start_program).
void report_runner_failure(std::string_view errors);

// Bytes written into a pipe that its reader has not taken yet.
int unread_bytes(int pipe_end);

// How the programs are started: directly, through an emulator of another
// processor on this system (qemu-user), or through a runner of another
// system's programs (wine).
enum class ProgramHost { native, emulator, runner };
ProgramHost program_host();

// The escape sequences that a runner's console (wine's) wraps around what
// it shows at a terminal, taken out byte by byte, also when a sequence
// spans two reads: ESC and one byte, ESC [ up to its final byte (0x40 to
// 0x7E), or ESC ] up to BEL.
class ConsoleEscapes {
public:
    // True when `byte` belongs to an escape sequence.
    bool take(char byte);

private:
    std::string sequence_;
};

// `bytes` without the escape sequences.
std::string without_console_escapes(std::string_view bytes);

// A pipe whose two ends are closed in the child when it starts the
// program, so that only the descriptors handed to it stay open there.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
};
Pipe open_pipe();
void close_descriptor(int& fd);  // closes it unless -1, and sets it to -1

// A pseudo-terminal with `settings`, both sides closed in the child like a
// pipe's ends (the program side is handed to it as Launch::terminal or as
// its output).
struct Terminal {
    int control = -1;
    int program_side = -1;
};
Terminal open_terminal(const struct termios& settings);

constexpr std::uint64_t no_stack_limit = ~std::uint64_t{0};

struct Launch {
    std::string program;  // a path, as program_path gives it
    std::vector<std::string> arguments;
    int input = -1;   // becomes standard input; -1 leaves it closed
    int output = -1;  // becomes standard output; -1 leaves it closed
    int errors = -1;  // becomes standard error; -1 leaves the test's own
    // A pseudo-terminal's program side: it becomes the controlling terminal
    // and all three standard streams, in place of input and output.
    int terminal = -1;
    long file_size_limit = -1;       // bytes; -1 leaves the limit alone
    std::uint64_t stack_limit = 0;   // bytes; 0 leaves the limit alone, no_stack_limit removes it
    bool interrupt_ignored = false;  // SIGINT ignored from the start, as for a background job
    // When set, the program's own system calls are logged to this file: by
    // strace for a native program, by the emulator's own trace (qemu-user's
    // -strace) under an emulator, one call a line in that tool's form.
    std::string trace_file;
};

// Starts the program, through the emulator or the runner the build names,
// and gives its process id. The caller's own descriptors stay open.
pid_t start_program(const Launch& launch);

// Hands out an input in blocks: pieces of plain text, or a pattern repeated
// to a length far larger than the test could hold, without ever holding
// more than one block of it.
struct InputPiece {
    std::string pattern;
    std::size_t bytes;  // the pattern is repeated to this length, the last repetition cut short
};

InputPiece text_piece(std::string text);

class InputFeed {
public:
    explicit InputFeed(std::vector<InputPiece> pieces);

    bool done() const { return piece_ == pieces_.size(); }
    bool at_piece_start() const { return fed_ == 0; }
    std::string_view next();
    void advance(std::size_t count);
    void give_up() { piece_ = pieces_.size(); }

private:
    void skip_empty();

    std::vector<InputPiece> pieces_;
    std::size_t piece_ = 0;
    std::size_t fed_ = 0;
    std::string block_;
    std::size_t block_piece_ = static_cast<std::size_t>(-1);
};

// The parent's ends of a running child's standard streams.
struct ChildStreams {
    int to_child = -1;    // the input pipe, or -1 once closed
    int from_child = -1;  // the output pipe or terminal, or -1 once at its end
    std::string received;
};

// Sets both ends non-blocking; either may be -1.
void make_non_blocking(const ChildStreams& streams);

// One round of the pump: waits up to `wait_ms` until the input can take
// more of `feed` or output has arrived (output only when `read_output`),
// then writes one block and reads what is there. The output end is closed
// at its end (end of a pipe, or EIO once a terminal's program side has
// closed). A child that stops reading ends the feed. Returns false at once
// when there was nothing to wait for.
bool pump(ChildStreams& streams, InputFeed& feed, bool read_output, int wait_ms);

struct ChildEnd {
    int status = 0;  // as waitpid gives it
    bool timed_out = false;
    struct rusage usage {};
};

// Reaps the child if it has ended, without waiting.
bool child_ended(pid_t child, ChildEnd& end);

// Ends the child with SIGKILL and reaps it.
void kill_child(pid_t child, ChildEnd& end);

// Waits for the end, killing the child once `timeout_ms` since `start` are
// over, so that a hang fails a test instead of stalling the suite.
ChildEnd wait_for_child(pid_t child, Clock::time_point start, int timeout_ms);

// The exit status 0 to 255, or -1 when a signal ended the child.
int exit_status_of(int status);
// The signal that ended the child, or 0.
int signal_of(int status);
