// The scan of a command's options and operand (arguments.h).

#include "arguments.h"

#include <cstddef>

namespace real6_tool {

// Sets up a scan that next_option then moves through the arguments, one result a call, with `next`
// as the position kept between calls. The operand is only recorded on the way, so it is final once
// next_option has returned `end`.
ArgumentScan start_scan(std::span<const std::string_view> names, int argument_count, char** arguments) {
    return {.names = names,
            .count = argument_count,
            .arguments = arguments,
            .next = 1,
            .options_ended = false,
            .operand = nullptr};
}

ScannedArgument next_option(ArgumentScan& scan) {
    while (scan.next < scan.count) {
        const char* const text = scan.arguments[scan.next++];
        const std::string_view word = text;
        if (!scan.options_ended && word == "--") {
            scan.options_ended = true;
            continue;
        }
        // A lone "-" is too short to be an option and falls here as an operand.
        if (scan.options_ended || word.size() < 2 || word[0] != '-') {
            if (scan.operand != nullptr) return {ScanStep::second_operand, {}, word};
            scan.operand = text;
            continue;
        }
        // Only a long option carries its value after '='.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        // When there is no '=', `equals` is npos and the name is the whole word.
        const std::string_view name = word.substr(0, equals);
        bool known = false;
        for (const std::string_view candidate : scan.names) known = known || candidate == name;
        // Named as given, value and all: "--=1" is not the "--" it starts with.
        if (!known) return {ScanStep::unknown_option, word, {}};
        if (equals != std::string_view::npos) return {ScanStep::option, name, word.substr(equals + 1)};
        if (scan.next == scan.count) return {ScanStep::missing_value, name, {}};
        // The next argument is taken whatever it looks like: in "--count --as", "--as" is the
        // value.
        return {ScanStep::option, name, scan.arguments[scan.next++]};
    }
    return {ScanStep::end, {}, {}};
}

}  // namespace real6_tool
