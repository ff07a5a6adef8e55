// Keys typed at a program's terminal with nothing typed after them, and the
// bytes the program must have written when it has ended, with status 0, by
// itself: each case in a terminal session of its own. Under a runner's
// console the keys are whole lines, and the program writes nothing until
// the last of them is read (TerminalSession).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "process_harness.h"

struct TypedKeysCase {
    const char* keys;
    const char* output;
    const char* why;
};

inline void expect_keys_end_the_run(const std::string& program, std::span<const TypedKeysCase> cases) {
    for (const TypedKeysCase& c : cases) {
        SCOPED_TRACE(c.why);
        TerminalSession terminal(program);
        terminal.type(c.keys);
        EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
        EXPECT_EQ(terminal.output(), c.output);
    }
}
