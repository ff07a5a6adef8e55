// Files through the C library; the terminal check, broken pipes, the
// file-size limit and the words for an error number on POSIX (WASI among
// them) and on Windows.

#include "tool_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#if !defined(__wasi__)
#include <csignal>
#endif

#include <unistd.h>
#endif

namespace real6_tool {

namespace {

// The C library's errno as the tool's 16-bit error number, or `fallback`
// where the failed call set none.
std::uint16_t c_library_error(int fallback) { return static_cast<std::uint16_t>(errno != 0 ? errno : fallback); }

StreamResult read_file(void* origin, std::uint8_t* bytes, std::size_t capacity) {
    auto* const file = static_cast<std::FILE*>(origin);
    const std::size_t count = std::fread(bytes, 1, capacity, file);
    if (count == 0 && std::ferror(file) != 0) return {0, c_library_error(EIO)};
    return {count, 0};
}

StreamResult read_nothing(void*, std::uint8_t*, std::size_t) { return {0, 0}; }

}  // namespace

ByteReader open_file_reader(const char* path, std::uint16_t& error) {
    errno = 0;
    std::FILE* const file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = c_library_error(ENOENT);
        return {read_nothing, nullptr};
    }
    error = 0;
    return {read_file, file};
}

void close_file_reader(ByteReader reader) {
    if (reader.read == read_file) std::fclose(static_cast<std::FILE*>(reader.origin));
}

#if defined(_WIN32)

bool standard_output_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void let_writes_fail_instead_of_signals() {}  // they fail there already

bool is_broken_pipe(std::uint16_t error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// Windows' own numbers have no words in the C library.
const char* error_words(std::uint16_t) { return ""; }

#else

bool standard_output_is_terminal() { return isatty(1) != 0; }

#if defined(__wasi__)
void let_writes_fail_instead_of_signals() {}  // WASI has no signals: they fail there already
#else
void let_writes_fail_instead_of_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
#endif

bool is_broken_pipe(std::uint16_t error) { return error == EPIPE; }

const char* error_words(std::uint16_t error) { return std::strerror(error); }

#endif

}  // namespace real6_tool
