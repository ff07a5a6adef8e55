#include "process_harness.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "child_process.h"

namespace {

constexpr int run_timeout_ms = 20000;

// Through an emulator or a runner the program may take a while to start:
// wine needs up to a few seconds when it has to bring its own services up
// first, and a SIGINT that comes before the program has taken over the
// break ends it as an unhandled break. So the interrupt is timed from the
// moment the program has read all the input on its pipe, which it only
// does once it runs; with no input to read, from this allowance for the
// start instead.
constexpr int launcher_start_ms = 4000;
// Wine hands a SIGINT to the program's console control handler on a thread
// that it starts for the purpose; the input stays open this long after the
// signal so that the break, not the end of input, is what the program meets.
constexpr int launcher_break_ms = 1000;
// How long a runner's console may take to come up, and to echo a typed line.
constexpr int console_echo_wait_ms = 15000;

// In TMPDIR when it is set, as mktemp does, so that a run of the suite
// can be given a folder of its own and checked to leave nothing there.
std::string temporary_file(std::string_view contents) {
    const char* const folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/harness-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) fail("mkstemp");
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) fail("write temporary file");
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return name;
}

std::string read_file(const std::string& name) {
    std::string contents;
    const int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) return contents;
    char block[65536];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) contents.append(block, static_cast<std::size_t>(n));
    close(fd);
    return contents;
}

int open_for_child(const char* name, int flags) {
    const int fd = open(name, flags | O_CLOEXEC);
    if (fd < 0) fail(name);
    return fd;
}

}  // namespace

std::string program_path(std::string_view name) {
    return std::string(PROGRAM_DIR) + "/" + std::string(name) + PROGRAM_SUFFIX;
}

bool windows_programs() { return std::string_view(PROGRAM_SUFFIX) == ".exe"; }

const char* skip_reason(Needs what) {
    const ProgramHost host = program_host();
    switch (what) {
    case Needs::linux_terminal:
        // At a pseudo-terminal wine puts a console of its own between the
        // program and the terminal, which reads the keys as a Windows
        // console does.
        if (host == ProgramHost::runner)
            return "Ctrl-D ends the input at a Linux terminal; wine's console takes it as a key (a console's "
                   "end of input is Ctrl-Z then Enter)";
        return nullptr;
    case Needs::file_size_limit:
        if (host == ProgramHost::runner)
            return "wine itself fails to start under a file-size limit, and Windows has none";
        return nullptr;
    case Needs::linux_process:
        if (host == ProgramHost::runner)
            return "feeds the native program directly and reads its use of memory from Linux";
        return nullptr;
    case Needs::native_calls:
        if (host == ProgramHost::runner)
            return "watches the call the native program waits in, and under wine the calls are wine's own";
#ifndef EMULATOR_HOST_CALL_READ
        if (host == ProgramHost::emulator)
            return "watches the call the program waits in, and under an emulator that is the emulator's, in the "
                   "numbering of a host this build does not know";
#endif
        return nullptr;
    case Needs::traced_calls:
        if (host == ProgramHost::runner)
            return "logs the native program's system calls, and under wine the calls are wine's own";
        return nullptr;
    }
    return nullptr;
}

ProgramRun run_program(std::string_view program, std::string_view input, const RunOptions& options) {
    std::string input_file;
    std::string output_file;
    if (options.input_kind == InputKind::file && options.input_path.empty()) input_file = temporary_file(input);
    if (options.output_kind == OutputKind::file) output_file = temporary_file("");
    const std::string errors_file = options.capture_errors ? temporary_file("") : std::string();

    Launch launch;
    launch.program = std::string(program);
    launch.arguments = options.arguments;
    launch.file_size_limit = options.file_size_limit;
    launch.stack_limit = options.stack_limit;
    launch.trace_file = options.trace_file;
    ChildStreams streams;
    switch (options.input_kind) {
    case InputKind::pipe: {
        const Pipe in = open_pipe();
        launch.input = in.read_end;
        streams.to_child = in.write_end;
        break;
    }
    case InputKind::file:
        launch.input = open_for_child(input_file.empty() ? options.input_path.c_str() : input_file.c_str(), O_RDONLY);
        break;
    case InputKind::closed: break;
    }
    switch (options.output_kind) {
    case OutputKind::pipe:
    case OutputKind::broken_pipe: {
        Pipe out = open_pipe();
        launch.output = out.write_end;
        // A broken pipe's reader is gone before the program starts.
        if (options.output_kind == OutputKind::broken_pipe) close_descriptor(out.read_end);
        streams.from_child = out.read_end;
        break;
    }
    case OutputKind::file: launch.output = open_for_child(output_file.c_str(), O_WRONLY | O_TRUNC); break;
    case OutputKind::closed: break;
    case OutputKind::dev_full: launch.output = open_for_child("/dev/full", O_WRONLY); break;
    case OutputKind::dev_null: launch.output = open_for_child("/dev/null", O_WRONLY); break;
    }

    if (!errors_file.empty()) launch.errors = open_for_child(errors_file.c_str(), O_WRONLY | O_TRUNC);

    const pid_t child = start_program(launch);
    close_descriptor(launch.input);
    close_descriptor(launch.output);
    close_descriptor(launch.errors);
    make_non_blocking(streams);

    std::vector<InputPiece> pieces;
    std::size_t cut_from = 0;
    for (const std::size_t cut : options.input_cuts) {
        pieces.push_back(text_piece(std::string(input.substr(cut_from, cut - cut_from))));
        cut_from = cut;
    }
    pieces.push_back(text_piece(std::string(input.substr(cut_from))));
    InputFeed feed(std::move(pieces));
    InputFeed held({});  // what is fed while a piece waits for the one before it to be read
    const bool through_launcher = program_host() != ProgramHost::native;
    bool interrupted = options.interrupt_after_ms < 0;
    const bool time_from_input = through_launcher && streams.to_child >= 0 && !input.empty();
    int interrupt_at_ms = -1;  // unknown until the program has read its input
    if (!interrupted && !time_from_input) {
        interrupt_at_ms = options.interrupt_after_ms + (through_launcher ? launcher_start_ms : 0);
    }
    int input_open_ms = 0;
    const auto start = Clock::now();
    while ((streams.to_child >= 0 || streams.from_child >= 0) && elapsed_ms(start) < run_timeout_ms) {
        if (streams.to_child >= 0 && feed.done() && interrupted && elapsed_ms(start) >= input_open_ms) {
            close_descriptor(streams.to_child);
            continue;
        }
        if (!interrupted && interrupt_at_ms < 0 && feed.done() && unread_bytes(streams.to_child) == 0) {
            interrupt_at_ms = elapsed_ms(start) + options.interrupt_after_ms;
        }
        if (!interrupted && interrupt_at_ms >= 0 && elapsed_ms(start) >= interrupt_at_ms) {
            kill(child, options.interrupt_signal);
            interrupted = true;
            if (through_launcher) input_open_ms = elapsed_ms(start) + launcher_break_ms;
            continue;
        }
        const bool holding = !options.input_cuts.empty() && feed.at_piece_start() && unread_bytes(streams.to_child) > 0;
        if (!pump(streams, holding ? held : feed, true, 10)) {
            // Only the interrupt is left to wait for, or nothing at all.
            if (interrupted) break;
            usleep(1000);
        }
    }
    close_descriptor(streams.to_child);
    close_descriptor(streams.from_child);

    const ChildEnd end = wait_for_child(child, start, run_timeout_ms);
    ProgramRun run{std::move(streams.received), "", exit_status_of(end.status), signal_of(end.status)};
    if (!output_file.empty()) {
        run.output = read_file(output_file);
        unlink(output_file.c_str());
    }
    if (!input_file.empty()) unlink(input_file.c_str());
    if (!errors_file.empty()) {
        run.errors = read_file(errors_file);
        unlink(errors_file.c_str());
        report_runner_failure(run.errors);
    }
    return run;
}

ProgramRun run_with_pipes(std::string_view program, std::string_view input, const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = arguments;
    return run_program(program, input, options);
}

TerminalSession::TerminalSession(std::string_view program, const std::vector<std::string>& arguments) {
    struct termios settings {};
    settings.c_iflag = ICRNL;
    settings.c_oflag = 0;  // no output post-processing: bytes arrive as written
    settings.c_cflag = CS8 | CREAD;
    settings.c_lflag = ICANON | ISIG;  // line editing and Ctrl-C, no echo
    settings.c_cc[VINTR] = 0x03;
    settings.c_cc[VEOF] = 0x04;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VSUSP] = 0;  // off, so that Ctrl-Z reaches the program: a console's end-of-input key
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    Terminal terminal = open_terminal(settings);
    Launch launch;
    launch.program = std::string(program);
    launch.arguments = arguments;
    launch.terminal = terminal.program_side;
    child_ = start_program(launch);
    close_descriptor(terminal.program_side);
    control_ = terminal.control;
    if (program_host() != ProgramHost::runner) return;
    // The runner's console takes the terminal over as it starts, switching
    // the line mode off to read the keys itself. Keys typed before that
    // would meet the terminal's own line mode (Enter would reach the console
    // as LF), so the session waits for it.
    const auto start = Clock::now();
    struct termios now {};
    while (tcgetattr(control_, &now) == 0 && (now.c_lflag & ICANON) != 0 && elapsed_ms(start) < console_echo_wait_ms) {
        drain(10);
        ChildEnd end;
        if (child_ended(child_, end)) {
            status_ = exit_status_of(end.status);
            break;
        }
    }
}

TerminalSession::~TerminalSession() {
    if (status_ == -2 && child_ > 0) {
        ChildEnd end;
        kill_child(child_, end);
    }
    close_descriptor(control_);
}

void TerminalSession::type(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(control_, bytes.data() + done, bytes.size() - done);
        if (n < 0) fail("write to terminal");
        done += static_cast<std::size_t>(n);
    }
    if (program_host() != ProgramHost::runner) return;
    // The console echoes each line as it is typed, before the program can
    // read it: wait for the echo, so that it is not taken for output.
    for (const char byte : bytes) {
        if (byte == '\r') ++echoed_line_ends_due_;
    }
    const auto start = Clock::now();
    while (echoed_line_ends_due_ > 0 && elapsed_ms(start) < console_echo_wait_ms) drain(10);
}

void TerminalSession::drain(int timeout_ms) {
    pollfd fd{control_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return;
    char block[4096];
    const ssize_t n = read(control_, block, sizeof block);
    if (n > 0) take(std::string_view(block, static_cast<std::size_t>(n)));
}

void TerminalSession::take(std::string_view bytes) {
    if (program_host() != ProgramHost::runner) {
        output_.append(bytes);
        return;
    }
    for (const char byte : bytes) {
        if (escapes_.take(byte)) continue;
        if (echoed_line_ends_due_ > 0) {
            // The echo ends with the typed line's CR LF.
            if (byte == '\n') --echoed_line_ends_due_;
            continue;
        }
        output_ += byte;
    }
}

std::string TerminalSession::read_until(std::string_view wanted, int timeout_ms) {
    const auto start = Clock::now();
    while (output_.find(wanted) == std::string::npos && elapsed_ms(start) < timeout_ms) drain(10);
    return output_;
}

bool TerminalSession::still_running_after(int ms) {
    const auto start = Clock::now();
    while (elapsed_ms(start) < ms) {
        drain(10);
        ChildEnd end;
        if (child_ended(child_, end)) {
            status_ = exit_status_of(end.status);
            return false;
        }
    }
    return true;
}

int TerminalSession::wait_for_exit(int timeout_ms) {
    const auto start = Clock::now();
    while (status_ == -2) {
        drain(5);
        ChildEnd end;
        if (child_ended(child_, end)) {
            status_ = exit_status_of(end.status);
        } else if (elapsed_ms(start) >= timeout_ms) {
            kill_child(child_, end);
            status_ = -3;
        }
    }
    drain(20);
    return status_;
}
