// A platform layer that plays the operating system for the run time in
// unit tests and fuzz targets: standard input comes from scripted chunks
// in reads of a chosen size, standard output is recorded write by write
// under a chosen fault, and the end of the process becomes a jump back to
// the caller of run_main (or, outside run_main, the end of the process).
// Linked in place of the system's platform layer, it lets the channels'
// own stream operations run as they do in a program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlatformScript {
    // Standard input. A read takes at most read_size bytes (and at most
    // what the channel asks for) from the current chunk and never crosses
    // into the next one, so that each chunk of up to read_size bytes is
    // one read; an empty chunk is one read that finds the end of input.
    // Once every chunk is used up, each read returns read_error (0: end of
    // input).
    std::vector<std::string> input;
    std::uint16_t read_size = 128;      // bytes per read at most, 1 to 128
    std::uint16_t read_error = 0;       // what every read returns once the input is used up
    bool input_is_lf_terminal = false;  // a terminal whose reads end at each LF, a line end of LF alone

    // Standard input as a Windows console, its reads taken by the Win32
    // layer's own rule (runtime/platform/win32/win32_console.h): each chunk
    // is what one ReadFile delivered, a typed line with its CR LF, or
    // nothing for Ctrl-Z then Enter at the start of a line. With
    // break_at_read set, the break comes while that read (counted from 1)
    // waits: the read comes back empty, or aborted when break_aborts_read,
    // in place of the next chunk, and the break's handler runs within the
    // wait for it.
    bool input_is_windows_console = false;
    int break_at_read = 0;
    bool break_aborts_read = false;

    // Standard output.
    bool output_is_device = false;  // a terminal: flushed at every line end
    std::uint16_t write_error = 0;  // every write fails with this number, when set
    std::uint16_t write_limit = 0;  // every write takes at most this many bytes, when set

    std::vector<std::string> writes;  // what the system took, one entry per write that took bytes
    int reads_made = 0;
    int writes_made = 0;
    bool events_taken = false;  // between start_run and the end of the run
    bool broke = false;         // the break was acted on: the run ended through the break hook

    // Where the next read starts.
    std::size_t next_chunk = 0;
    std::size_t chunk_at = 0;
};

inline PlatformScript platform_script;

// Every byte the system took, in order.
std::string written_bytes(const PlatformScript& script);

// Every byte of the input, in order, and what a read would still deliver.
std::string input_bytes(const PlatformScript& script);
std::string unread_input(const PlatformScript& script);

using ProgramMain = int (*)();

// Why a test here cannot end a run and go on, or nullptr where it can. On
// WebAssembly there is no setjmp and no exception to come back with, and
// no process to start for a death test: the end of a run ends the test.
#if defined(__wasi__)
constexpr const char* runs_cannot_return =
    "WebAssembly has no setjmp and no exceptions, and WASI starts no process: the end of a run ends the test";
#else
constexpr const char* runs_cannot_return = nullptr;
#endif

// Runs a program's main routine over `script` until the run ends, and
// gives the exit status (never, where runs_cannot_return says why). The run time's records are left as the run left
// them, and platform_script holds the script as the run left it.
int run_main(ProgramMain program_main, PlatformScript script);
