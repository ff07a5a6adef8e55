// The call that a run-time error is located at. Where the program has code
// addresses, that is the return point of the call: a function that
// reports a failure at its caller's call is built noinline and reads
// CONSOLE_RUNTIME_CALLER_RETURN_POINT() inside. WebAssembly code has no
// addresses that a program can read (its calls return to places of their
// own stack, outside memory): there each such function takes the call's
// source position as a last parameter, which the compiler fills in at every
// call from its default. The parameter appears only on WebAssembly; the
// functions and their calls are written the same for every host:
//
//   void check_io(CONSOLE_RUNTIME_CALL_SITE_ALONE);              // declaration
//   void check_stack(std::uint16_t size CONSOLE_RUNTIME_CALL_SITE);
//   void check_stack(std::uint16_t size CONSOLE_RUNTIME_CALL_SITE_DEFINED) { ... }
//   real_add_failed(a, b CONSOLE_RUNTIME_CALL_SITE_PASSED);       // handed on
//
// Installed programs may build as C++17, so nothing here needs C++20.
#pragma once

#include <cstdint>

#include <console_runtime/detail/language_standard.h>

namespace console_runtime {

#if defined(__wasm__)

// The source position of a call as its location: the code-area number is
// the number of the file's name (below), the offset its line. The name
// alone, without its folders, so that a call site gives the same location
// wherever the program was built.
struct CallSite {
    std::uint32_t identity;  // file number << 16 | line

    // The numbering of file names: each byte of the name after the last
    // slash, h = (h * 31 + byte) mod 65521. tools/console-runtime-locate
    // numbers the files of a program's debug information the same way.
    static constexpr std::uint16_t file_number(const char* path) {
        const char* name = path;
        for (const char* c = path; *c != '\0'; ++c) {
            if (*c == '/' || *c == '\\') name = c + 1;
        }
        std::uint32_t number = 0;
        for (const char* c = name; *c != '\0'; ++c) {
            number = (number * 31 + static_cast<unsigned char>(*c)) % 65521;
        }
        return static_cast<std::uint16_t>(number);
    }

    // In a default argument, the position of the call that the default is
    // filled in for.
    static constexpr CallSite here(std::uint32_t line = __builtin_LINE(), const char* file = __builtin_FILE()) {
        return {std::uint32_t{file_number(file)} << 16 | (line & 0xFFFF)};
    }
};

// A location carried where the other hosts carry a return point: its
// identity as the bits of a pointer, which the WebAssembly platform layer's
// platform_code_distance gives back as they are.
inline const void* return_point_of(CallSite site) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the pointer is never dereferenced, only given back as a number
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(site.identity));
}

#define CONSOLE_RUNTIME_CALL_SITE_ALONE ::console_runtime::CallSite call_site = ::console_runtime::CallSite::here()
#define CONSOLE_RUNTIME_CALL_SITE , CONSOLE_RUNTIME_CALL_SITE_ALONE
#define CONSOLE_RUNTIME_CALL_SITE_DEFINED_ALONE ::console_runtime::CallSite call_site
#define CONSOLE_RUNTIME_CALL_SITE_DEFINED , CONSOLE_RUNTIME_CALL_SITE_DEFINED_ALONE
#define CONSOLE_RUNTIME_CALL_SITE_PASSED , call_site
#define CONSOLE_RUNTIME_CALLER_RETURN_POINT() (::console_runtime::return_point_of(call_site))

#else

#define CONSOLE_RUNTIME_CALL_SITE_ALONE
#define CONSOLE_RUNTIME_CALL_SITE
#define CONSOLE_RUNTIME_CALL_SITE_DEFINED_ALONE
#define CONSOLE_RUNTIME_CALL_SITE_DEFINED
#define CONSOLE_RUNTIME_CALL_SITE_PASSED
// The code position right after the call into the function that expands
// this.
#define CONSOLE_RUNTIME_CALLER_RETURN_POINT() (__builtin_return_address(0))

#endif

}  // namespace console_runtime
