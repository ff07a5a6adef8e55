#include "fault_harness.h"

#include <algorithm>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// /proc/<pid>/syscall names the call a blocked task waits in, then its
// arguments, the first of them the descriptor.
bool waiting_in(pid_t child, WaitingIn call) {
    std::ifstream status("/proc/" + std::to_string(child) + "/syscall");
    long number = -1;
    std::string descriptor;
    if (!(status >> number >> descriptor)) return false;
    long read_number = SYS_read;
    long write_number = SYS_write;
#ifdef EMULATOR_HOST_CALL_READ
    // Under qemu-user the task that waits is the emulator, in the host's
    // own call, which it makes for the program's.
    if (program_host() == ProgramHost::emulator) {
        read_number = EMULATOR_HOST_CALL_READ;
        write_number = EMULATOR_HOST_CALL_WRITE;
    }
#endif
    if (call == WaitingIn::read) return number == read_number && descriptor == "0x0";
    if (call == WaitingIn::write) return number == write_number && descriptor == "0x1";
    return false;
}

// Whether the child has ended, leaving it to be reaped later.
bool has_ended(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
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

// Through a runner (wine) the call the program waits in is the runner's
// own, so the break is aimed by time instead: this long after the program
// has taken all its input, or after the runner's start when there is none.
constexpr int runner_settle_ms = 1500;
constexpr int runner_start_ms = 4000;
constexpr int runner_break_ms = 1000;

}  // namespace

bool waiting_call_visible() {
    std::ifstream status("/proc/self/syscall");
    long number = -1;
    return static_cast<bool>(status >> number);
}

FaultRun run_with_faults(std::string_view program, const FaultOptions& options) {
    Launch launch;
    launch.program = std::string(program);
    launch.interrupt_ignored = options.interrupt_ignored;
    ChildStreams streams;
    const Pipe in = open_pipe();
    launch.input = in.read_end;
    streams.to_child = in.write_end;
    if (options.output == FaultOutput::terminal) {
        struct termios raw {};
        cfmakeraw(&raw);
        const Terminal terminal = open_terminal(raw);
        launch.output = terminal.program_side;
        streams.from_child = terminal.control;
    } else {
        const Pipe out = open_pipe();
        launch.output = out.write_end;
        streams.from_child = out.read_end;
    }
    const std::size_t filler = options.output_filled ? fill_until_full(launch.output) : 0;

    const pid_t child = start_program(launch);
    close_descriptor(launch.input);
    close_descriptor(launch.output);
    make_non_blocking(streams);

    FaultRun run{"", -1, 0, false, false, 0, 0, -1};
    int interrupt_ms = 0;
    InputFeed feed(options.input);
    const bool interrupting = options.interrupt_when_waiting_in != WaitingIn::nothing;
    bool output_held = options.output_filled;
    const bool by_time = program_host() == ProgramHost::runner;
    int settled_at_ms = feed.done() ? runner_start_ms : -1;  // by time: when the program waits
    const auto start = Clock::now();
    while (streams.from_child >= 0 && elapsed_ms(start) < options.timeout_ms) {
        // A read is aimed at once the input is all taken, so that the
        // break meets the read that waits for more.
        const bool input_taken = streams.to_child < 0 || (feed.done() && unread_bytes(streams.to_child) == 0);
        if (by_time && settled_at_ms < 0 && input_taken) settled_at_ms = elapsed_ms(start) + runner_settle_ms;
        const bool settled = settled_at_ms >= 0 && elapsed_ms(start) >= settled_at_ms;
        const auto waits_in = [&](WaitingIn call) { return by_time ? settled : waiting_in(child, call); };
        if (interrupting && !run.interrupted && input_taken && waits_in(options.interrupt_when_waiting_in)) {
            kill(child, SIGINT);
            run.interrupted = true;
            interrupt_ms = elapsed_ms(start);
        }
        if (run.interrupted && run.ended_after_interrupt_ms < 0 && has_ended(child)) {
            run.ended_after_interrupt_ms = elapsed_ms(start) - interrupt_ms;
        }
        const bool hold_over = run.interrupted && (run.ended_after_interrupt_ms >= 0 ||
                                                   elapsed_ms(start) - interrupt_ms >= options.held_after_interrupt_ms);
        if (output_held && (interrupting ? hold_over : waits_in(WaitingIn::write))) output_held = false;
        // Through a runner the break reaches the program on a thread of its
        // own a moment after the signal: until then the input stays open, so
        // that the break, not the end of input, is what the program meets.
        const bool break_delivered =
            run.interrupted && (!by_time || elapsed_ms(start) - interrupt_ms >= runner_break_ms);
        if (streams.to_child >= 0 && feed.done() && (!interrupting || break_delivered)) {
            close_descriptor(streams.to_child);
        }
        if (!pump(streams, feed, !output_held, 5)) usleep(1000);
    }
    close_descriptor(streams.to_child);
    close_descriptor(streams.from_child);

    const ChildEnd end = wait_for_child(child, start, options.timeout_ms);
    run.timed_out = end.timed_out;
    run.elapsed_ms = elapsed_ms(start);
    if (run.interrupted && run.ended_after_interrupt_ms < 0) {
        run.ended_after_interrupt_ms = run.elapsed_ms - interrupt_ms;
    }
    run.max_resident_kb = end.usage.ru_maxrss;
    if (!run.timed_out) run.exit_status = exit_status_of(end.status);
    run.signal = signal_of(end.status);
    // The filler comes first; what the program wrote follows it, at a
    // terminal through a runner inside its console's escape sequences.
    run.output = streams.received.substr(std::min(filler, streams.received.size()));
    if (by_time && options.output == FaultOutput::terminal) run.output = without_console_escapes(run.output);
    return run;
}
