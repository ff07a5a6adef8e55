/* redirect IN OUT PROGRAM: runs PROGRAM with standard input from IN and
 * standard output to OUT, by exec, so that a timing tool can start a
 * program on a file without a shell in the measurement. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        fputs("usage: redirect IN OUT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
        perror("redirect");
        return 2;
    }
    close(in);
    close(out);
    execv(argv[3], argv + 3);
    perror("redirect");
    return 2;
}
