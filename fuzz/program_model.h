// The outside of a whole run, for the program fuzz targets: the fault the
// platform plays, taken from the first input byte, and a plain model of
// how the run meets its input and its output, written from the rules for
// the bytes on the streams rather than from the channels' code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scripted_platform.h"

// Byte 0 of the fuzz input: bit 0 output to a character device; bits 1-3
// the size of each read (7: a terminal whose reads end at each LF, the
// line end of LF alone); bits 4-5 what a read gives once the input is used
// up (end of input, or EIO, EBADF); bits 6-7 the write fault (none, every
// write fails with ENOSPC, or takes at most one byte, or at most 7).
inline PlatformScript script_from(const std::uint8_t* data, std::size_t size) {
    PlatformScript script;
    const std::uint8_t setup = size > 0 ? data[0] : std::uint8_t{0};
    constexpr std::uint16_t read_sizes[8] = {128, 1, 2, 3, 7, 64, 127, 128};
    constexpr std::uint16_t read_errors[4] = {0, 0, 5, 9};
    script.output_is_device = (setup & 1) != 0;
    script.read_size = read_sizes[setup >> 1 & 7];
    script.read_error = read_errors[setup >> 4 & 3];
    script.input_is_lf_terminal = (setup >> 1 & 7) == 7;
    switch (setup >> 6) {
    case 1: script.write_error = 28; break;
    case 2: script.write_limit = 1; break;
    case 3: script.write_limit = 7; break;
    default: break;
    }
    // One chunk: the reads are cut by the read size and the terminal alone.
    if (size > 1) script.input.emplace_back(reinterpret_cast<const char*>(data + 1), size - 1);
    return script;
}

// A reader of the input as the rules describe it: bytes up to 0x20 are
// skipped before a token, 0x1A stops every scan where it stands, and a
// look past the last byte meets the end of input, or the read error,
// which then stops every later read. From a terminal whose lines end in
// LF alone, every line reaches the channel with CR LF.
struct InputModel {
    std::string bytes;
    std::size_t size;
    std::uint16_t read_error;
    std::size_t at = 0;
    std::uint16_t failure = 0;  // the first failure of the statement

    explicit InputModel(const PlatformScript& script) : read_error(script.read_error) {
        for (const char byte : input_bytes(script)) {
            if (script.input_is_lf_terminal && byte == '\n') bytes += '\r';
            bytes += byte;
        }
        size = bytes.size();
    }

    std::uint8_t byte_at(std::size_t index) const { return static_cast<std::uint8_t>(bytes[index]); }

    // Whether a byte is there to look at; false is the end of the input.
    bool more() {
        if (at < size) return true;
        if (failure == 0) failure = read_error;
        return false;
    }

    std::string token(std::size_t limit) {
        std::string collected;
        if (failure != 0) return collected;
        while (more() && byte_at(at) <= 0x20 && byte_at(at) != 0x1A) ++at;
        if (at == size || byte_at(at) == 0x1A) return collected;
        while (collected.size() < limit) {
            collected += bytes[at++];
            if (collected.size() == limit || !more() || byte_at(at) <= 0x20) break;
        }
        return collected;
    }

    void line_end() {
        if (failure != 0) return;
        while (more() && byte_at(at) != 0x1A) {
            if (byte_at(at++) == 0x0D) {
                if (more() && byte_at(at) == 0x0A) ++at;
                return;
            }
        }
    }
};

// What the system takes of the writes a run makes, under the script's fault.
inline std::string taken_by_system(const PlatformScript& script, const std::vector<std::string>& writes) {
    std::string taken;
    if (script.write_error != 0) return taken;
    for (const std::string& block : writes) {
        taken += script.write_limit != 0 ? block.substr(0, script.write_limit) : block;
    }
    return taken;
}

// "Runtime error NNN at XXXX:YYYY." CR LF, or "" when `line` is not one;
// gives the location.
inline std::string report_location(const std::string& line, int number) {
    char start[20];
    std::snprintf(start, sizeof start, "Runtime error %03d ", number);
    if (line.size() != 33 || line.compare(0, 18, start) != 0 || line.compare(18, 3, "at ") != 0) return "";
    if (line[25] != ':' || line.compare(30, 3, ".\r\n") != 0) return "";
    for (int i : {21, 22, 23, 24, 26, 27, 28, 29}) {
        const char c = line[static_cast<std::size_t>(i)];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return "";
    }
    return line.substr(21, 9);
}

// One failing call site gives one location in every run: the first
// location seen for a statement is the one every later report there has.
inline bool same_location_as_before(const std::string& statement, const std::string& location) {
    static std::map<std::string, std::string> seen;
    const auto [entry, inserted] = seen.emplace(statement, location);
    return inserted || entry->second == location;
}

inline std::string describe_run(const PlatformScript& script, int status, const std::string& expected_output,
                                int expected_status) {
    return std::string(script.output_is_device ? "device" : "file") + " read size " + std::to_string(script.read_size) +
           (script.input_is_lf_terminal ? " LF terminal" : "") + " read error " + std::to_string(script.read_error) +
           " write error " + std::to_string(script.write_error) + " write limit " + std::to_string(script.write_limit) +
           "\n  input " + text_of(input_bytes(script)) + "\n  status " + std::to_string(status) + ", expected " +
           std::to_string(expected_status) + "\n  output " + text_of(written_bytes(script)) + "\n  expected " +
           text_of(expected_output);
}

// The outcome a model predicts: the exit status, and the writes the run
// makes in order: the result line, when one is written, then the report,
// when the run ends with one, naming the statement that failed.
struct ExpectedRun {
    int status = 0;
    std::string line;  // empty: no line is written
    bool report = false;
    std::string failing_statement;  // where the report points; empty: a place that varies
};

// A device takes a program's line at its line end, so a failing device
// ends the run there, at the output statement.
inline bool device_write_fails(const PlatformScript& script) {
    return script.output_is_device && script.write_error != 0;
}

inline ExpectedRun failed_device_write(const PlatformScript& script, const std::string& line) {
    return {script.write_error, line, true, "output"};
}

// The end of a run whose one line is `line`: a device took it at its line
// end, any short write being no error; a file takes it as the run ends,
// where a failure becomes the run's status.
inline ExpectedRun end_of_run(const PlatformScript& script, const std::string& line) {
    if (script.output_is_device) return {0, line, false, ""};
    if (script.write_error != 0) return {script.write_error, line, true, "end"};
    if (script.write_limit != 0 && script.write_limit < line.size()) return {101, line, true, "end"};
    return {0, line, false, ""};
}

// Compares a finished run with the model's outcome: the status, every byte
// the system took, the report's form and its location, and the outside
// events given back. A report's location is only known from the run, so a
// whole report is taken from the output and checked for its form and for
// being where every earlier report of that statement was.
inline void check_run(const PlatformScript& script, int status, const ExpectedRun& expected);

using ProgramModel = ExpectedRun (*)(const PlatformScript& script);

// One fuzz input for a program: the script its first byte chooses, a run
// of the program's main routine over it, and the check against the model.
inline void run_and_check(ProgramMain program_main, ProgramModel model, const std::uint8_t* data, std::size_t size) {
    const PlatformScript script = script_from(data, size);
    const int status = run_main(program_main, script);
    check_run(platform_script, status, model(script));
}

inline void check_run(const PlatformScript& script, int status, const ExpectedRun& expected) {
    std::vector<std::string> writes;
    if (!expected.line.empty()) writes.push_back(expected.line);
    const bool whole_writes = script.write_error == 0 && script.write_limit == 0;
    std::string location;
    if (expected.report) {
        char report[40];
        std::snprintf(report, sizeof report, "Runtime error %03d at ????:????.\r\n", expected.status);
        writes.emplace_back(report);
        const std::string output = written_bytes(script);
        if (whole_writes && output.size() == expected.line.size() + 33) {
            location = report_location(output.substr(expected.line.size()), expected.status);
            if (!location.empty()) writes.back().replace(21, 9, location);
        }
    }
    const std::string expected_output = taken_by_system(script, writes);
    const std::string detail = describe_run(script, status, expected_output, expected.status);
    FUZZ_CHECK(status == expected.status, detail);
    FUZZ_CHECK(written_bytes(script) == expected_output, detail);
    FUZZ_CHECK(!script.events_taken, detail);
    if (!location.empty() && !expected.failing_statement.empty()) {
        FUZZ_CHECK(same_location_as_before(expected.failing_statement, location),
                   detail + "\n  location " + location + " for " + expected.failing_statement);
    }
}
