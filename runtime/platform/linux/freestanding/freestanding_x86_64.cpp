// The run time's own start on x86-64 Linux, for programs that link no C
// library: the entry point, and the return path from a signal handler that
// the kernel needs on this architecture (SA_RESTORER). The system calls
// are in freestanding_linux.cpp.

// The entry point. The kernel leaves the stack 16-byte aligned with argc
// at its top; main gets the frame the C calling convention expects (a
// call from an aligned stack) and its result becomes the exit status,
// though the programs' main routines never return. Neither program reads
// its arguments or the environment, and nothing needs constructing: a
// test checks that the programs hold no initialiser list.
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %rsp, freestanding_stack_top(%rip)
    and $-16, %rsp
    call main
    mov %eax, %edi
    mov $231, %eax
    syscall
    hlt
    .size _start, . - _start

    .globl freestanding_restore_after_signal
    .type freestanding_restore_after_signal, @function
freestanding_restore_after_signal:
    mov $15, %eax
    syscall
    hlt
    .size freestanding_restore_after_signal, . - freestanding_restore_after_signal
)");
