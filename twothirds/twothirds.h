// The main routine of twothirds: one run from start_run to end_run, which
// ends the process (or, over a scripted platform, returns to the caller of
// run_main). The program's main calls it; so does the fuzz target.
#pragma once

int twothirds_main();
