// A platform layer that plays the operating system for a whole run of a
// program inside a fuzz target: standard input comes from a byte string in
// reads of a chosen size, standard output is recorded write by write, and
// the end of the process becomes a jump back to the caller of run_main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PlatformScript {
    const std::uint8_t* input = nullptr;
    std::size_t input_size = 0;
    std::size_t input_at = 0;
    std::uint16_t read_size = 128;      // bytes per read at most, 1 to 128
    std::uint16_t read_error = 0;       // what every read returns once the input is used up; 0 is end of input
    bool input_is_lf_terminal = false;  // a terminal whose reads end at each LF, a line end of LF alone

    bool output_is_device = false;  // a terminal: flushed at every line end
    std::uint16_t write_error = 0;  // every write fails with this number, when set
    std::uint16_t write_limit = 0;  // every write takes at most this many bytes, when set

    std::string output;  // every byte the system took
    int reads = 0;
    int writes = 0;
    bool events_taken = false;  // between start_run and the end of the run
};

inline PlatformScript platform_script;

using ProgramMain = int (*)();

// Runs a program's main routine over `script` until the run ends, and
// gives the exit status. The run time's records are left as the run left
// them.
int run_main(ProgramMain program_main, PlatformScript script);
