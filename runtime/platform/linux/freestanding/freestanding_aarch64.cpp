// The run time's own start on 64-bit Arm Linux, for programs that link no
// C library: the entry point, and the return path from a signal handler.
// The system calls are in freestanding_linux.cpp.
//
// The return from a handler is the run time's own here too (SA_RESTORER),
// not the trampoline of the kernel's vDSO that the kernel would otherwise
// use: the same signal code serves both architectures, and the programs
// need nothing of the vDSO (no auxiliary vector to search for it, nothing
// that an emulator without one lacks). The instructions are the ones the
// kernel's own trampoline has, which debuggers know as a signal frame.

// The entry point. The kernel leaves the stack 16-byte aligned with argc
// at its top, as a call expects; the frame pointer and the link register
// are cleared so that a backtrace ends here. main's result becomes the exit
// status, though the programs' main routines never return. Neither program
// reads its arguments or the environment, and nothing needs constructing:
// a test checks that the programs hold no initialiser list.
asm(R"(
    .text
    .globl _start
    .type _start, %function
_start:
    mov x29, #0
    mov x30, #0
    mov x0, sp
    adrp x1, freestanding_stack_top
    str x0, [x1, :lo12:freestanding_stack_top]
    and sp, x0, #-16
    bl main
    mov x8, #94
    svc #0
    brk #0
    .size _start, . - _start

    .globl freestanding_restore_after_signal
    .type freestanding_restore_after_signal, %function
freestanding_restore_after_signal:
    mov x8, #139
    svc #0
    brk #0
    .size freestanding_restore_after_signal, . - freestanding_restore_after_signal
)");
