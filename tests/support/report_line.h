// The run-time error report a program ends with: "Runtime error NNN at
// XXXX:YYYY." and CR LF, the error number and the location of the failing
// call as code area and offset.
#pragma once

#include <string>

struct Report {
    std::string number;    // three digits, or "none" when the output is no report
    std::string location;  // XXXX:YYYY, or what the output was instead
};

// The report that is the whole of `output`.
Report report_in(const std::string& output);

// `output` with the location of every report in it written as ????:????,
// since a location depends on the build.
std::string with_any_location(const std::string& output);

// The report of error `number` ("106") as with_any_location gives it.
std::string report(const char* number);

struct LookUp {
    std::string printed;  // standard output and standard error together
    int status;
};

// The documented look-up of a location: tools/console-runtime-locate with these
// arguments (PROGRAM LOCATION), run in `folder` when one is given. For a
// location it prints the function, then the source line.
LookUp locate_error(const std::string& arguments, const std::string& folder = "");

// The number of the `occurrence`th line of the file `path` (from the source
// tree's root) that holds `needle`, or -1.
int source_line_number(const std::string& path, const char* needle, int occurrence = 1);
