#include "report_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::regex& report_line() {
    static const std::regex line("Runtime error ([0-9]{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n");
    return line;
}

}  // namespace

Report report_in(const std::string& output) {
    std::smatch match;
    if (!std::regex_match(output, match, report_line())) {
        return {"none", "no report in " + testing::PrintToString(output)};
    }
    return {match[1].str(), match[2].str()};
}

std::string with_any_location(const std::string& output) {
    return std::regex_replace(output, report_line(), "Runtime error $1 at ????:????.\r\n");
}

std::string report(const char* number) { return std::string("Runtime error ") + number + " at ????:????.\r\n"; }
