// Runs a built program as a child process, with its standard streams on
// pipes, regular files, devices or a pseudo-terminal, and collects what it
// wrote and how it ended: the plain front end of the child-process core
// (child_process.h), and the terminal session.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

// Where the build put the programs (build/bin), or the programs named by
// PROGRAM_DIR and PROGRAM_SUFFIX when they are run through a runner or
// come from another build.
std::string program_path(std::string_view name);

// True when the programs under test are Windows .exe files, whose failures
// carry Win32 error codes (GetLastError) instead of errno numbers.
bool windows_programs();

// What a test needs of the way the programs are started that the program
// alone does not give.
enum class Needs {
    linux_terminal,   // the keys of a Linux terminal (Ctrl-D), not a console over it
    file_size_limit,  // a file-size limit set on the program
    linux_process,    // a Linux process fed directly, its memory use read from Linux
    native_calls,     // the system call it waits in, seen from outside (/proc/PID/syscall)
    traced_calls,     // its own system calls logged (RunOptions::trace_file)
};

// Why a test that needs `what` cannot run here, with the programs started
// directly, under an emulator (qemu-user) or through a runner (wine); or
// nullptr when it can. A test that is skipped says this reason.
const char* skip_reason(Needs what);

struct ProgramRun {
    std::string output;  // every byte written to standard output
    std::string errors;  // every byte written to standard error, when captured
    int exit_status;     // 0 to 255, or -1 when a signal ended the child
    int signal;          // the signal that ended the child, or 0
};

enum class InputKind { pipe, file, closed };
enum class OutputKind { pipe, file, closed, dev_full, dev_null, broken_pipe };

struct RunOptions {
    InputKind input_kind = InputKind::pipe;
    OutputKind output_kind = OutputKind::pipe;
    long file_size_limit = -1;      // bytes; -1 leaves the limit alone
    std::uint64_t stack_limit = 0;  // bytes; 0 leaves the limit alone, no_stack_limit removes it
    int interrupt_after_ms = -1;    // send SIGINT this long after the start, input kept open till then
                                    // (through an emulator or a runner: after the program has read all
                                    // its input from the pipe, or after a start-up allowance if there
                                    // is none)
    int interrupt_signal = SIGINT;  // what interrupt_after_ms sends
    std::vector<std::string> arguments;
    // With InputKind::file: this file is standard input, as the shell's '<'
    // gives it, in place of a file holding `input`.
    std::string input_path;
    bool capture_errors = false;  // standard error into ProgramRun::errors, not the test's own
    std::string trace_file;       // the program's system calls logged here (Launch::trace_file)
    // With the input on a pipe: the offsets where it is cut, each piece
    // written once the program has read all before it, so that its reads
    // end there (or sooner).
    std::vector<std::size_t> input_cuts;
};

// Feeds `input` (all of it, then end of input) and waits for the end,
// killing the child after a generous time-out so that a hang fails a test
// instead of stalling the suite.
ProgramRun run_program(std::string_view program, std::string_view input, const RunOptions& options = {});

// Shorthand: both streams on pipes.
ProgramRun run_with_pipes(std::string_view program, std::string_view input,
                          const std::vector<std::string>& arguments = {});

// How long a terminal test waits for what it expects, output or the
// program's end: far beyond any run, under an emulator or a runner too, so
// that only a hang reaches it and fails the test.
constexpr int terminal_wait_ms = 10000;

// A program at a pseudo-terminal in canonical mode with echo and output
// post-processing off, so that what the program writes is read back
// byte for byte. Enter is typed as CR, which the terminal turns into LF.
//
// Through a runner (wine) the program gets a console of the runner's own
// over the terminal, which echoes each typed line itself and wraps what it
// shows in escape sequences of its own (the cursor hidden and shown, the
// line cleared): output() and read_until see what the program wrote, with
// the escapes taken out and the echo of every line typed with Enter
// dropped. So under a runner, keys are typed as whole lines (or as a lone
// break); the terminal's own suspend key is off, so that Ctrl-Z reaches
// the console.
class TerminalSession {
public:
    explicit TerminalSession(std::string_view program, const std::vector<std::string>& arguments = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void type(std::string_view bytes);
    // Reads until `wanted` has appeared in the output or the time is up;
    // returns everything read so far.
    std::string read_until(std::string_view wanted, int timeout_ms);
    // True when the program is still running after waiting `ms`.
    bool still_running_after(int ms);
    // Waits for the end and returns the exit status (-1 for a signal).
    int wait_for_exit(int timeout_ms);
    const std::string& output() const { return output_; }

private:
    void drain(int timeout_ms);
    void take(std::string_view bytes);
    int control_ = -1;
    int child_ = -1;
    int status_ = -2;
    std::string output_;
    // Through a runner: the line ends of typed lines whose echo is still to
    // come, and the console's escape sequences.
    int echoed_line_ends_due_ = 0;
    ConsoleEscapes escapes_;
};
