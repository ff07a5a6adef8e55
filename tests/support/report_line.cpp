/*
 * Extracts or masks error reports with one shared pattern, so both uses agree on what counts as a
 * report. The other helpers start from SOURCE_DIR: one runs the look-up tool through a shell, the
 * other scans a source file for text.
 */
#include "report_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include <sys/wait.h>

namespace {

const std::regex& report_line() {
    static const std::regex line("Runtime error ([0-9]{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n");
    return line;
}

}  // namespace

Report report_in(const std::string& output) {
    std::smatch match;
    // The whole output must match, so even one byte before or after the report gives "none".
    if (!std::regex_match(output, match, report_line())) {
        return {"none", "no report in " + testing::PrintToString(output)};
    }
    return {match[1].str(), match[2].str()};
}

std::string with_any_location(const std::string& output) {
    return std::regex_replace(output, report_line(), "Runtime error $1 at ????:????.\r\n");
}

std::string report(const char* number) { return std::string("Runtime error ") + number + " at ????:????.\r\n"; }

LookUp locate_error(const std::string& arguments, const std::string& folder) {
    const std::string in_folder = folder.empty() ? "" : "cd '" + folder + "' && ";
    const std::string command = in_folder + SOURCE_DIR + "/tools/console-runtime-locate " + arguments + " 2>&1";
    LookUp result{"", -1};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) result.printed += buffer;
        const int status = pclose(pipe);
        // A tool ended by a signal has no exit code and keeps -1, as when popen fails.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

int source_line_number(const std::string& path, const char* needle, int occurrence) {
    std::ifstream source(std::string(SOURCE_DIR) + "/" + path);
    std::string text;
    for (int number = 1; std::getline(source, text); ++number) {
        // The count drops once per matching line, however often the needle occurs in it.
        if (text.find(needle) != std::string::npos && --occurrence == 0) return number;
    }
    return -1;
}
