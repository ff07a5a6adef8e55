/* The floor of a whole run without a C library: the kernel starts _start,
 * which makes one read of standard input, one write of a short line and
 * exit_group, and nothing else. Linked like the freestanding programs,
 * with no start-up code at all (x86-64 Linux). */
__asm__(
    "    .text\n"
    "    .globl _start\n"
    "    .type _start, @function\n"
    "_start:\n"
    "    sub $128, %rsp\n"
    "    xor %eax, %eax\n" /* read(0, the stack, 128) */
    "    xor %edi, %edi\n"
    "    mov %rsp, %rsi\n"
    "    mov $128, %edx\n"
    "    syscall\n"
    "    mov $1, %eax\n" /* write(1, line, 8) */
    "    mov $1, %edi\n"
    "    lea line(%rip), %rsi\n"
    "    mov $8, %edx\n"
    "    syscall\n"
    "    mov $231, %eax\n" /* exit_group(0) */
    "    xor %edi, %edi\n"
    "    syscall\n"
    "    .section .rodata\n"
    "line:\n"
    "    .ascii \"56.000\\r\\n\"\n");
