#include "process_harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int run_timeout_ms = 20000;

// Through a runner the program may take a while to start: wine needs
// up to a few seconds when it has to bring its own services up first, and
// a SIGINT that comes before the program has taken over the break ends it
// as an unhandled break. So the interrupt is timed from the moment the
// program has read all the input on its pipe, which it only does once it
// runs; with no input to read, from this allowance for the start instead.
constexpr int runner_start_ms = 4000;
// Wine hands a SIGINT to the program's console control handler on a thread
// that it starts for the purpose; the input stays open this long after the
// signal so that the break, not the end of input, is what the program meets.
constexpr int runner_break_ms = 1000;

// Bytes written into a pipe that its reader has not taken yet.
int unread_bytes(int pipe_end) {
    int count = 0;
    return ioctl(pipe_end, FIONREAD, &count) == 0 ? count : 0;
}

using Clock = std::chrono::steady_clock;

int elapsed_ms(Clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

std::string temporary_file(std::string_view contents) {
    char name[] = "/tmp/harness-XXXXXX";
    const int fd = mkstemp(name);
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

void decode_status(int status, ProgramRun& run) {
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
        run.signal = 0;
    } else {
        run.exit_status = -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
}

// Through a runner the program is the runner's first argument.
constexpr const char* program_runner = PROGRAM_RUNNER;
constexpr bool runner_in_use = program_runner[0] != '\0';

std::vector<char*> argument_vector(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    if (runner_in_use) argv.push_back(const_cast<char*>(program_runner));
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In the child: runs the program, directly or through the runner, which is
// looked up on PATH.
void exec_program(const std::string& path, std::vector<char*>& argv) {
    if (runner_in_use) {
        execvp(argv[0], argv.data());
    } else {
        execv(path.c_str(), argv.data());
    }
}

}  // namespace

std::string program_path(std::string_view name) {
    return std::string(PROGRAM_DIR) + "/" + std::string(name) + PROGRAM_SUFFIX;
}

bool program_runner_in_use() { return runner_in_use; }

bool windows_programs() { return std::string_view(PROGRAM_SUFFIX) == ".exe"; }

ProgramRun run_program(std::string_view program, std::string_view input, const RunOptions& options) {
    const std::string path(program);
    std::string input_file;
    std::string output_file;
    if (options.input_kind == InputKind::file) input_file = temporary_file(input);
    if (options.output_kind == OutputKind::file) output_file = temporary_file("");

    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    if (options.input_kind == InputKind::pipe && pipe(in_pipe) != 0) fail("pipe");
    const bool output_on_pipe =
        options.output_kind == OutputKind::pipe || options.output_kind == OutputKind::broken_pipe;
    if (output_on_pipe && pipe(out_pipe) != 0) fail("pipe");
    if (options.output_kind == OutputKind::broken_pipe) {
        close(out_pipe[0]);  // the reader is gone before the program starts
        out_pipe[0] = -1;
    }

    std::vector<char*> argv = argument_vector(path, options.arguments);
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        // The program starts with the break and a broken pipe at their
        // defaults, whatever the suite itself was started with: a break
        // ignored from the start would rightly stay ignored.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        switch (options.input_kind) {
        case InputKind::pipe: dup2(in_pipe[0], 0); break;
        case InputKind::file: {
            const int fd = open(input_file.c_str(), O_RDONLY);
            dup2(fd, 0);
            close(fd);
            break;
        }
        case InputKind::closed: close(0); break;
        }
        switch (options.output_kind) {
        case OutputKind::pipe:
        case OutputKind::broken_pipe: dup2(out_pipe[1], 1); break;
        case OutputKind::file: {
            const int fd = open(output_file.c_str(), O_WRONLY | O_TRUNC);
            dup2(fd, 1);
            close(fd);
            break;
        }
        case OutputKind::closed: close(1); break;
        case OutputKind::dev_full:
        case OutputKind::dev_null: {
            const int fd = open(options.output_kind == OutputKind::dev_full ? "/dev/full" : "/dev/null", O_WRONLY);
            dup2(fd, 1);
            close(fd);
            break;
        }
        }
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) {
            if (fd > 2) close(fd);
        }
        if (options.file_size_limit >= 0) {
            struct rlimit limit {};
            limit.rlim_cur = static_cast<rlim_t>(options.file_size_limit);
            limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        exec_program(path, argv);
        _exit(127);
    }

    if (in_pipe[0] >= 0) close(in_pipe[0]);
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    int to_child = in_pipe[1];
    int from_child = out_pipe[0];
    if (to_child >= 0) fcntl(to_child, F_SETFL, O_NONBLOCK);

    ProgramRun run{};
    std::size_t fed = 0;
    bool interrupted = options.interrupt_after_ms < 0;
    const bool time_from_input = runner_in_use && to_child >= 0 && !input.empty();
    int interrupt_at_ms = -1;  // unknown until the program has read its input
    if (!interrupted && !time_from_input) {
        interrupt_at_ms = options.interrupt_after_ms + (runner_in_use ? runner_start_ms : 0);
    }
    int input_open_ms = 0;
    const auto start = Clock::now();
    signal(SIGPIPE, SIG_IGN);
    while ((to_child >= 0 || from_child >= 0) && elapsed_ms(start) < run_timeout_ms) {
        if (to_child >= 0 && fed == input.size() && interrupted && elapsed_ms(start) >= input_open_ms) {
            close(to_child);
            to_child = -1;
            continue;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (to_child >= 0 && fed < input.size()) fds[count++] = {to_child, POLLOUT, 0};
        if (from_child >= 0) fds[count++] = {from_child, POLLIN, 0};
        if (!interrupted && interrupt_at_ms < 0 && fed == input.size() && unread_bytes(to_child) == 0) {
            interrupt_at_ms = elapsed_ms(start) + options.interrupt_after_ms;
        }
        if (!interrupted && interrupt_at_ms >= 0 && elapsed_ms(start) >= interrupt_at_ms) {
            kill(child, SIGINT);
            interrupted = true;
            if (runner_in_use) input_open_ms = elapsed_ms(start) + runner_break_ms;
            continue;
        }
        if (count == 0) {
            // Only the interrupt is left to wait for, or nothing at all.
            if (interrupted) break;
            usleep(1000);
            continue;
        }
        if (poll(fds, count, 10) < 0 && errno != EINTR) fail("poll");
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == to_child) {
                const ssize_t n =
                    write(to_child, input.data() + fed, std::min<std::size_t>(input.size() - fed, 1 << 16));
                if (n > 0) fed += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN) fed = input.size();  // the child stopped reading
            } else {
                char block[65536];
                const ssize_t n = read(from_child, block, sizeof block);
                if (n > 0) {
                    run.output.append(block, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EAGAIN) {
                    close(from_child);
                    from_child = -1;
                }
            }
        }
    }
    if (to_child >= 0) close(to_child);
    if (from_child >= 0) close(from_child);

    int status = 0;
    while (true) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (elapsed_ms(start) >= run_timeout_ms) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(1000);
    }
    decode_status(status, run);
    if (!output_file.empty()) {
        run.output = read_file(output_file);
        unlink(output_file.c_str());
    }
    if (!input_file.empty()) unlink(input_file.c_str());
    return run;
}

ProgramRun run_with_pipes(std::string_view program, std::string_view input, const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = arguments;
    return run_program(program, input, options);
}

TerminalSession::TerminalSession(std::string_view program) {
    const std::string path(program);
    struct termios settings {};
    settings.c_iflag = ICRNL;
    settings.c_oflag = 0;  // no output post-processing: bytes arrive as written
    settings.c_cflag = CS8 | CREAD;
    settings.c_lflag = ICANON | ISIG;  // line editing and Ctrl-C, no echo
    settings.c_cc[VINTR] = 0x03;
    settings.c_cc[VEOF] = 0x04;
    settings.c_cc[VMIN] = 1;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    std::vector<char*> argv = argument_vector(path, {});
    const pid_t child = forkpty(&master_, nullptr, &settings, nullptr);
    if (child < 0) fail("forkpty");
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        exec_program(path, argv);
        _exit(127);
    }
    child_ = child;
}

TerminalSession::~TerminalSession() {
    if (status_ == -2 && child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void TerminalSession::type(std::string_view bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0) fail("write to terminal");
        done += static_cast<std::size_t>(n);
    }
}

void TerminalSession::drain(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return;
    char block[4096];
    const ssize_t n = read(master_, block, sizeof block);
    if (n > 0) output_.append(block, static_cast<std::size_t>(n));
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
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
    }
    return true;
}

int TerminalSession::wait_for_exit(int timeout_ms) {
    const auto start = Clock::now();
    while (status_ == -2) {
        drain(5);
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (elapsed_ms(start) >= timeout_ms) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            status_ = -3;
        }
    }
    drain(20);
    return status_;
}
