#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include "program_emulator.h"

namespace {

// Through a runner the program is the runner's first argument.
constexpr const char* program_runner = PROGRAM_RUNNER;
constexpr bool runner_in_use = program_runner[0] != '\0';
constexpr bool emulator_in_use = program_emulator[0] != nullptr;

constexpr std::size_t block_bytes = 1 << 16;

// Under the runner, wine starts its own services (wineserver, services.exe,
// winedevice.exe, plugplay.exe, svchost.exe) for the first program that
// needs them, and each inherits that program's standard error, the Unix
// descriptor 2 that wine keeps for its messages, and holds it for as long
// as it runs: until no program of the prefix has run for a moment. A test
// whose own standard error went to the program would then keep CTest,
// which reads it to its end, waiting on wine long after the test. So a
// program under the runner that is not given a standard error of the
// test's choosing writes into a file of its own, passed on to the test's
// standard error once the program is reaped.
struct RunnerErrors {
    pid_t child;
    int file;
};
std::vector<RunnerErrors> runner_errors;

int unnamed_temporary_file() {
    const char* const folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/runner-errors-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) fail("mkostemp");
    unlink(name.c_str());
    return fd;
}

std::string contents_of(int fd) {
    std::string text;
    char block[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, block, sizeof block, at)) > 0; at += n) {
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

void pass_on_runner_errors(pid_t child) {
    const auto entry = std::find_if(runner_errors.begin(), runner_errors.end(),
                                    [&](const RunnerErrors& e) { return e.child == child; });
    if (entry == runner_errors.end()) return;
    const std::string text = contents_of(entry->file);
    close(entry->file);
    runner_errors.erase(entry);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(2, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    report_runner_failure(text);
}

// What a run under the runner that did not end was doing: whether wine had
// loaded the program's image yet, and where each thread of the process
// waits.
std::string runner_state(pid_t child) {
    const std::string folder = "/proc/" + std::to_string(child);
    std::ifstream maps(folder + "/maps");
    std::string line;
    std::string image;
    while (image.empty() && std::getline(maps, line)) {
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".exe") == 0) image = line.substr(line.find('/'));
    }
    std::string state = image.empty() ? "wine had not loaded the program's image" : "the image " + image + " is loaded";
    state += "; its threads wait in:";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        std::ifstream wait_channel(task.path() / "wchan");
        std::string channel;
        if (wait_channel >> channel) state += " " + task.path().filename().string() + "=" + channel;
    }
    return state;
}

// In the child: `fd` becomes `target`, open across the exec. A descriptor
// that already is the target only loses its close-on-exec mark.
void move_to(int fd, int target) {
    if (fd == target) {
        // dup2 onto the same number changes nothing, so the mark would stay and the program would
        // start without this stream.
        fcntl(fd, F_SETFD, 0);
    } else {
        dup2(fd, target);
    }
}

}  // namespace

void report_runner_failure(std::string_view errors) {
    if (!runner_in_use) return;
    std::size_t at = 0;
    while (at < errors.size()) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        const std::string_view line = errors.substr(at, end - at);
        if (line.starts_with("wine: ")) {
            ADD_FAILURE() << "wine did not run the program, in its own words: \"" << line
                          << "\"; a fault of wine's start (docs/hosts.md), not of the program";
        }
        at = end + 1;
    }
}

int elapsed_ms(Clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Reads errno, so call it directly after the failed call, before anything else can change it.
void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

int unread_bytes(int pipe_end) {
    int count = 0;
    return ioctl(pipe_end, FIONREAD, &count) == 0 ? count : 0;
}

ProgramHost program_host() {
    if (runner_in_use) return ProgramHost::runner;
    return emulator_in_use ? ProgramHost::emulator : ProgramHost::native;
}

bool ConsoleEscapes::take(char byte) {
    if (sequence_.empty() && byte != '\x1b') return false;
    sequence_ += byte;
    const std::size_t length = sequence_.size();
    // At length 2 the second byte picks the form. The length > 2 tests keep that byte from ending
    // its own sequence: '[' is 0x5B, inside the final range. ESC [ 3 1 m thus ends at 'm' (0x6D),
    // the fifth byte.
    const bool ended = (length == 2 && sequence_[1] != '[' && sequence_[1] != ']') ||
                       (length > 2 && sequence_[1] == '[' && byte >= 0x40 && byte <= 0x7E) ||
                       (length > 2 && sequence_[1] == ']' && byte == '\a');
    if (ended) sequence_.clear();
    return true;
}

std::string without_console_escapes(std::string_view bytes) {
    ConsoleEscapes escapes;
    std::string text;
    for (const char byte : bytes) {
        // A sequence still open when the bytes run out is dropped with the rest.
        if (!escapes.take(byte)) text += byte;
    }
    return text;
}

Pipe open_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
    return {ends[0], ends[1]};
}

void close_descriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

Terminal open_terminal(const struct termios& settings) {
    Terminal terminal;
    struct termios wanted = settings;
    if (openpty(&terminal.control, &terminal.program_side, nullptr, &wanted, nullptr) != 0) fail("openpty");
    // openpty takes no close-on-exec flag, so both sides are marked afterwards.
    fcntl(terminal.control, F_SETFD, FD_CLOEXEC);
    fcntl(terminal.program_side, F_SETFD, FD_CLOEXEC);
    return terminal;
}

pid_t start_program(const Launch& launch) {
    // strace for a native program that is traced, the emulator's command
    // (with its own trace), then the runner, then the program: the first of
    // them is looked up on PATH.
    std::vector<char*> argv;
    const bool traced = !launch.trace_file.empty();
    std::string strace = "strace";
    std::string trace_option = "-o";
    std::string no_signals[] = {"-e", "signal=none"};
    std::string emulator_trace[] = {"-D", launch.trace_file, "-strace"};
    if (traced && !emulator_in_use) {
        argv.push_back(strace.data());
        argv.push_back(trace_option.data());
        argv.push_back(const_cast<char*>(launch.trace_file.c_str()));
        for (std::string& item : no_signals) argv.push_back(item.data());
    }
    for (const char* const* item = program_emulator; *item != nullptr; ++item) argv.push_back(const_cast<char*>(*item));
    if (traced && emulator_in_use) {
        for (std::string& item : emulator_trace) argv.push_back(item.data());
    }
    if (runner_in_use) argv.push_back(const_cast<char*>(program_runner));
    const bool through_launcher = !argv.empty();
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& a : launch.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // A write into a pipe whose reader has gone is an error for the test to
    // see, not the end of the test.
    signal(SIGPIPE, SIG_IGN);
    const int own_errors = runner_in_use && launch.errors < 0 && launch.terminal < 0 ? unnamed_temporary_file() : -1;
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child > 0) {
        if (own_errors >= 0) runner_errors.push_back({child, own_errors});
        return child;
    }

    // The program starts with the break and a broken pipe at their
    // defaults, whatever the suite itself was started with: a break
    // ignored from the start would rightly stay ignored.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, launch.interrupt_ignored ? SIG_IGN : SIG_DFL);
    if (launch.terminal >= 0) {
        if (login_tty(launch.terminal) != 0) _exit(127);
    } else {
        if (launch.input >= 0) {
            move_to(launch.input, 0);
        } else {
            close(0);
        }
        if (launch.output >= 0) {
            move_to(launch.output, 1);
        } else {
            close(1);
        }
        if (launch.errors >= 0) move_to(launch.errors, 2);
        if (own_errors >= 0) move_to(own_errors, 2);
    }
    if (launch.file_size_limit >= 0) {
        struct rlimit limit {};
        limit.rlim_cur = static_cast<rlim_t>(launch.file_size_limit);
        limit.rlim_max = static_cast<rlim_t>(launch.file_size_limit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (launch.stack_limit != 0) {
        // The soft limit only, below a hard limit that is none by default.
        struct rlimit limit {};
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = launch.stack_limit == no_stack_limit ? RLIM_INFINITY : static_cast<rlim_t>(launch.stack_limit);
        if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(127);
    }
    if (through_launcher) {
        execvp(argv[0], argv.data());
    } else {
        execv(launch.program.c_str(), argv.data());
    }
    _exit(127);
}

InputPiece text_piece(std::string text) {
    // Taken before the move, which may leave the text empty.
    const std::size_t bytes = text.size();
    return {std::move(text), bytes};
}

InputFeed::InputFeed(std::vector<InputPiece> pieces) : pieces_(std::move(pieces)) { skip_empty(); }

// Call only while done() is false. The view points into the feed's own storage, and the position
// moves only through advance.
std::string_view InputFeed::next() {
    const InputPiece& piece = pieces_[piece_];
    // Plain text is handed out as it is.
    if (piece.bytes <= piece.pattern.size()) return std::string_view(piece.pattern).substr(fed_, block_bytes);
    if (block_piece_ != piece_) {
        block_.clear();
        while (block_.size() < block_bytes) block_ += piece.pattern;
        // For "abc" the loop stops at 65538 bytes and this makes 65541, enough for a full block
        // from the latest start, 2.
        block_ += piece.pattern;  // room to start anywhere in the pattern
        block_piece_ = piece_;
    }
    // With "abc" and 65536 bytes fed, the start is 65536 % 3 = 1, so the next block begins with
    // 'b'.
    const std::size_t start = fed_ % piece.pattern.size();
    return std::string_view(block_).substr(start, std::min(piece.bytes - fed_, block_bytes));
}

void InputFeed::advance(std::size_t count) {
    fed_ += count;
    // Tests for equality, so `count` must not carry fed_ past the piece's length.
    if (fed_ == pieces_[piece_].bytes) {
        ++piece_;
        fed_ = 0;
        skip_empty();
    }
}

void InputFeed::skip_empty() {
    while (piece_ < pieces_.size() && (pieces_[piece_].bytes == 0 || pieces_[piece_].pattern.empty())) ++piece_;
}

void make_non_blocking(const ChildStreams& streams) {
    for (int fd : {streams.to_child, streams.from_child}) {
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
}

bool pump(ChildStreams& streams, InputFeed& feed, bool read_output, int wait_ms) {
    pollfd fds[2];
    nfds_t count = 0;
    if (streams.to_child >= 0 && !feed.done()) fds[count++] = {streams.to_child, POLLOUT, 0};
    if (streams.from_child >= 0 && read_output) fds[count++] = {streams.from_child, POLLIN, 0};
    if (count == 0) return false;
    // After an interrupted poll the revents are still 0, so the loop does nothing and the caller
    // simply tries again.
    if (poll(fds, count, wait_ms) < 0 && errno != EINTR) fail("poll");
    for (nfds_t i = 0; i < count; ++i) {
        // Hang-ups and errors pass too; the write or read below then reports them.
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == streams.to_child) {
            const std::string_view block = feed.next();
            const ssize_t n = write(streams.to_child, block.data(), block.size());
            // A write may take only part of the block; the rest is offered again next round.
            if (n > 0) feed.advance(static_cast<std::size_t>(n));
            if (n < 0 && errno != EAGAIN) feed.give_up();  // the child stopped reading
        } else {
            char block[block_bytes];
            const ssize_t n = read(streams.from_child, block, sizeof block);
            if (n > 0) {
                streams.received.append(block, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                close_descriptor(streams.from_child);
            }
        }
    }
    return true;
}

bool child_ended(pid_t child, ChildEnd& end) {
    if (wait4(child, &end.status, WNOHANG, &end.usage) != child) return false;
    pass_on_runner_errors(child);
    return true;
}

void kill_child(pid_t child, ChildEnd& end) {
    kill(child, SIGKILL);
    wait4(child, &end.status, 0, &end.usage);
    pass_on_runner_errors(child);
}

ChildEnd wait_for_child(pid_t child, Clock::time_point start, int timeout_ms) {
    ChildEnd end;
    while (!child_ended(child, end)) {
        if (elapsed_ms(start) >= timeout_ms) {
            end.timed_out = true;
            if (runner_in_use) {
                ADD_FAILURE() << "under wine the run did not end within " << timeout_ms
                              << " ms: " << runner_state(child)
                              << " (docs/hosts.md tells wine's waits from the program's)";
            }
            kill_child(child, end);
            break;
        }
        usleep(1000);
    }
    return end;
}

int exit_status_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A child killed by SIGKILL gives 9 here and -1 from exit_status_of.
int signal_of(int status) { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }
