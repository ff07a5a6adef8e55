// A batch of commands for the real6 tool, one a line, and the reply line
// each must get: the tool is run once on the whole batch, and the replies
// are checked in order, one line per command and no more.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_harness.h"

inline void expect_batch_replies(const std::string& program, const std::vector<std::string>& commands,
                                 const std::vector<std::string>& replies) {
    std::string input;
    for (const std::string& command : commands) input += command + "\n";

    const ProgramRun run = run_with_pipes(program, input);
    EXPECT_EQ(run.exit_status, 0);
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const std::size_t line_end = run.output.find('\n', line_start);
        ASSERT_NE(line_end, std::string::npos) << "no reply from line " << i + 1 << " on";
        ASSERT_EQ(run.output.substr(line_start, line_end - line_start), replies[i])
            << "line " << i + 1 << ": " << commands[i];
        line_start = line_end + 1;
    }
    EXPECT_EQ(line_start, run.output.size()) << "more lines than commands";
}
