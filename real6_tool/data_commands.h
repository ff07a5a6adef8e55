// The decode and encode commands of the real6 tool, from their arguments
// to the exit status: the options, the file or standard input, and the
// messages on standard error.
#pragma once

#include <string_view>

namespace real6_tool {

bool is_data_command(std::string_view name);

// arguments[0] is the command's name; returns the exit status.
int run_data_command(int argument_count, char** arguments);

// The lines of the usage that describe the two commands.
extern const std::string_view data_command_usage;

}  // namespace real6_tool
