// The arguments of a command whose options each take a value and which
// takes at most one operand, read one at a time: an option as
// --name=value or as --name and the next argument; any other word is the
// operand. "--" ends the options, so that every argument after it is an
// operand; "-" is one too. The scan writes nothing: a mistake comes back
// as a result, and the command says it in its own words.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace real6_tool {

struct ArgumentScan {
    std::span<const std::string_view> names;  // the command's options
    int count;
    char** arguments;
    int next;             // the next argument to read
    bool options_ended;   // "--" has been read
    const char* operand;  // as given ("-" included), or null while none has come
};

// arguments[0] is the command's name, which the scan passes over.
ArgumentScan start_scan(std::span<const std::string_view> names, int argument_count, char** arguments);

enum class ScanStep : std::uint8_t {
    option,          // `name` and its `value`
    end,             // every argument is read; the operand, if any, is in the scan
    unknown_option,  // none of the command's options; `name` is the whole argument
    missing_value,   // `name` is the last argument, and no value follows it
    second_operand,  // `value` is an operand after the first
};

struct ScannedArgument {
    ScanStep step;
    std::string_view name;
    std::string_view value;
};

// The next option, the end of the arguments, or the first mistake, after
// which the command stops scanning.
ScannedArgument next_option(ArgumentScan& scan);

}  // namespace real6_tool
