/* The floor for a whole run: the least a program can do with the same
 * system calls as ours, one read of standard input and one write of a
 * short line, then exit. Built statically like the programs. */
#include <unistd.h>

int main(void) {
    char buffer[128];
    if (read(0, buffer, sizeof buffer) < 0) return 1;
    if (write(1, "56.000\r\n", 8) != 8) return 1;
    return 0;
}
