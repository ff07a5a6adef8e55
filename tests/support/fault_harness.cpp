#include "fault_harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int elapsed_ms(Clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

constexpr std::size_t block_bytes = 1 << 16;

// Hands out the input pieces in blocks, without ever holding more than one
// block of a repeated piece.
class InputFeed {
public:
    explicit InputFeed(const std::vector<InputPiece>& pieces) : pieces_(pieces) { skip_empty(); }

    bool done() const { return piece_ == pieces_.size(); }

    std::string_view next() {
        const InputPiece& piece = pieces_[piece_];
        if (block_piece_ != piece_) {
            block_.clear();
            while (block_.size() < block_bytes) block_ += piece.pattern;
            block_ += piece.pattern;  // room to start anywhere in the pattern
            block_piece_ = piece_;
        }
        const std::size_t start = fed_ % piece.pattern.size();
        return std::string_view(block_).substr(start, std::min(piece.bytes - fed_, block_bytes));
    }

    void advance(std::size_t count) {
        fed_ += count;
        if (fed_ == pieces_[piece_].bytes) {
            ++piece_;
            fed_ = 0;
            skip_empty();
        }
    }

    void give_up() { piece_ = pieces_.size(); }

private:
    void skip_empty() {
        while (piece_ < pieces_.size() && (pieces_[piece_].bytes == 0 || pieces_[piece_].pattern.empty())) ++piece_;
    }

    const std::vector<InputPiece>& pieces_;
    std::size_t piece_ = 0;
    std::size_t fed_ = 0;
    std::string block_;
    std::size_t block_piece_ = static_cast<std::size_t>(-1);
};

// /proc/<pid>/syscall names the call a blocked task waits in, then its
// arguments, the first of them the descriptor.
bool waiting_in(pid_t child, WaitingIn call) {
    std::ifstream status("/proc/" + std::to_string(child) + "/syscall");
    long number = -1;
    std::string descriptor;
    if (!(status >> number >> descriptor)) return false;
    if (call == WaitingIn::read) return number == SYS_read && descriptor == "0x0";
    if (call == WaitingIn::write) return number == SYS_write && descriptor == "0x1";
    return false;
}

// Writes filler until the pipe or terminal takes no more, and gives the
// count. A terminal makes room in steps, so each size is tried twice.
std::size_t fill_until_full(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, 'f');
    std::size_t filled = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t size : {std::size_t{4096}, std::size_t{256}, std::size_t{16}, std::size_t{1}}) {
            for (ssize_t n; (n = write(fd, filler.data(), size)) > 0;) filled += static_cast<std::size_t>(n);
        }
        usleep(20000);
    }
    fcntl(fd, F_SETFL, flags);
    return filled;
}

// Bytes written into a pipe that its reader has not taken yet.
int unread_bytes(int pipe_end) {
    int count = 0;
    return ioctl(pipe_end, FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace

InputPiece text_piece(std::string text) {
    const std::size_t bytes = text.size();
    return {std::move(text), bytes};
}

bool waiting_call_visible() {
    std::ifstream status("/proc/self/syscall");
    long number = -1;
    return static_cast<bool>(status >> number);
}

FaultRun run_with_faults(std::string_view program, const FaultOptions& options) {
    const std::string path(program);
    int in_pipe[2] = {-1, -1};
    int out[2] = {-1, -1};  // the reading side and the program's side
    if (pipe(in_pipe) != 0) fail("pipe");
    if (options.output == FaultOutput::terminal) {
        struct termios raw {};
        cfmakeraw(&raw);
        if (openpty(&out[0], &out[1], nullptr, &raw, nullptr) != 0) fail("openpty");
    } else if (pipe(out) != 0) {
        fail("pipe");
    }
    const std::size_t filler = options.output_filled ? fill_until_full(out[1]) : 0;

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, options.interrupt_ignored ? SIG_IGN : SIG_DFL);
        dup2(in_pipe[0], 0);
        dup2(out[1], 1);
        for (int fd : {in_pipe[0], in_pipe[1], out[0], out[1]}) close(fd);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    close(out[1]);
    int to_child = in_pipe[1];
    int from_child = out[0];
    fcntl(to_child, F_SETFL, O_NONBLOCK);
    fcntl(from_child, F_SETFL, O_NONBLOCK);

    FaultRun run{"", -1, 0, false, false, 0, 0};
    InputFeed feed(options.input);
    const bool interrupting = options.interrupt_when_waiting_in != WaitingIn::nothing;
    bool output_held = options.output_filled;
    std::string received;
    const auto start = Clock::now();
    const auto previous_pipe_handling = signal(SIGPIPE, SIG_IGN);
    while (from_child >= 0 && elapsed_ms(start) < options.timeout_ms) {
        // A read is aimed at once the input is all taken, so that the
        // break meets the read that waits for more.
        const bool input_taken = to_child < 0 || (feed.done() && unread_bytes(to_child) == 0);
        if (interrupting && !run.interrupted && input_taken && waiting_in(child, options.interrupt_when_waiting_in)) {
            kill(child, SIGINT);
            run.interrupted = true;
        }
        if (output_held && (interrupting ? run.interrupted : waiting_in(child, WaitingIn::write))) output_held = false;
        if (to_child >= 0 && feed.done() && (!interrupting || run.interrupted)) {
            close(to_child);
            to_child = -1;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (to_child >= 0 && !feed.done()) fds[count++] = {to_child, POLLOUT, 0};
        if (!output_held) fds[count++] = {from_child, POLLIN, 0};
        if (count == 0) {
            usleep(1000);
            continue;
        }
        if (poll(fds, count, 5) < 0 && errno != EINTR) fail("poll");
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == to_child) {
                const std::string_view block = feed.next();
                const ssize_t n = write(to_child, block.data(), block.size());
                if (n > 0) feed.advance(static_cast<std::size_t>(n));
                if (n < 0 && errno != EAGAIN) feed.give_up();  // the program stopped reading
            } else {
                char block[block_bytes];
                const ssize_t n = read(from_child, block, sizeof block);
                if (n > 0) {
                    received.append(block, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EAGAIN) {
                    // End of the pipe, or EIO once a terminal's program side is closed.
                    close(from_child);
                    from_child = -1;
                }
            }
        }
    }
    signal(SIGPIPE, previous_pipe_handling);
    if (to_child >= 0) close(to_child);
    if (from_child >= 0) close(from_child);

    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, WNOHANG, &usage) != child) {
        if (elapsed_ms(start) >= options.timeout_ms) {
            run.timed_out = true;
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        usleep(1000);
    }
    run.elapsed_ms = elapsed_ms(start);
    run.max_resident_kb = usage.ru_maxrss;
    if (WIFEXITED(status) && !run.timed_out) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    // The filler comes first; what the program wrote follows it.
    run.output = received.substr(std::min(filler, received.size()));
    return run;
}
