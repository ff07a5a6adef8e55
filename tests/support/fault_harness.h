// Runs a built program under the faults that need more than a plain run:
// an input far larger than the test could hold, standard output on a pipe
// or terminal that is full before the program starts, and a keyboard
// break sent at the moment the program waits in a read or a write. A front
// end of the child-process core, like the process harness.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

enum class FaultOutput {
    pipe,
    terminal,  // a pseudo-terminal in raw mode: a character device, bytes as written
};

// A system call of the program on its standard streams.
enum class WaitingIn { nothing, read, write };

struct FaultOptions {
    std::vector<InputPiece> input;  // fed in order on a pipe, then the end of input
    FaultOutput output = FaultOutput::pipe;
    // Fill the output before the program starts and read none of it until
    // the program waits in its write and the interrupt, if any, is sent.
    bool output_filled = false;
    // Send SIGINT once the program waits in this call (through a runner,
    // whose calls are its own: a while after the program has taken all its
    // input); until then the input stays open.
    WaitingIn interrupt_when_waiting_in = WaitingIn::nothing;
    bool interrupt_ignored = false;  // start the program with SIGINT ignored, as a background job
    // With the output filled and an interrupt: keep the output unread this
    // long after the interrupt, or until the program has ended if that
    // comes first, so that a write still waiting keeps the program waiting.
    int held_after_interrupt_ms = 0;
    int timeout_ms = 60000;  // then the program is killed and the run fails
};

struct FaultRun {
    std::string output;    // what the program wrote; none of the filler
    int exit_status;       // 0 to 255, or -1 after a signal or a time-out
    int signal;            // the signal that ended it, or 0
    bool timed_out;        // killed after timeout_ms
    bool interrupted;      // SIGINT was sent
    long max_resident_kb;  // the program's peak resident memory
    int elapsed_ms;
    int ended_after_interrupt_ms;  // from the interrupt to the program's end, or -1 without an interrupt
};

// `program` is a path, as program_path gives it.
FaultRun run_with_faults(std::string_view program, const FaultOptions& options);

// Whether this system shows which call a process waits in (Linux /proc);
// without it a break cannot be aimed at a read or a write.
bool waiting_call_visible();
