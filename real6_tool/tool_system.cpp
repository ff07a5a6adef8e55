// Files through the C library; the seek over a gap, the terminal check,
// broken pipes, the file-size limit and the words for an error number on
// POSIX (WASI among them) and on Windows.

#include "tool_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#if !defined(__wasi__)
#include <csignal>
#endif

#include <sys/stat.h>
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

// Only a regular file or a disk is asked to seek: a pipe cannot, and a
// device such as a terminal may say it did and move nowhere.
#if defined(_WIN32)

using FileOffset = __int64;

bool can_seek(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }
bool can_seek(std::FILE* file) { return can_seek(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))); }
bool can_seek_standard_input() { return can_seek(GetStdHandle(STD_INPUT_HANDLE)); }

bool seek_on(std::FILE* file, FileOffset distance) { return _fseeki64(file, distance, SEEK_CUR) == 0; }

bool seek_standard_input_on(FileOffset distance) {
    LARGE_INTEGER move{};
    move.QuadPart = distance;
    return SetFilePointerEx(GetStdHandle(STD_INPUT_HANDLE), move, nullptr, FILE_CURRENT) != 0;
}

#else

using FileOffset = off_t;

bool can_seek(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}
bool can_seek(std::FILE* file) { return can_seek(fileno(file)); }
bool can_seek_standard_input() { return can_seek(0); }

bool seek_on(std::FILE* file, FileOffset distance) { return fseeko(file, distance, SEEK_CUR) == 0; }

bool seek_standard_input_on(FileOffset distance) { return lseek(0, distance, SEEK_CUR) >= 0; }

#endif

// A count beyond the largest file offset is not asked for. A seek that
// fails, or is not asked for, leaves the input where it was, and the gap is
// read through.
bool seek_fits(std::uint64_t count) {
    return count <= static_cast<std::uint64_t>(std::numeric_limits<FileOffset>::max());
}

std::uint64_t skip_file(void* origin, std::uint64_t count) {
    if (!seek_fits(count)) return 0;
    return seek_on(static_cast<std::FILE*>(origin), static_cast<FileOffset>(count)) ? count : 0;
}

std::uint64_t skip_standard_input(void*, std::uint64_t count) {
    if (!seek_fits(count)) return 0;
    return seek_standard_input_on(static_cast<FileOffset>(count)) ? count : 0;
}

}  // namespace

ByteReader open_file_reader(const char* path, std::uint16_t& error) {
    errno = 0;
    std::FILE* const file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = c_library_error(ENOENT);
        return {read_nothing, nullptr};
    }
    error = 0;
    return {read_file, file, can_seek(file) ? skip_file : nullptr};
}

SkipOp standard_input_skip() { return can_seek_standard_input() ? skip_standard_input : nullptr; }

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
