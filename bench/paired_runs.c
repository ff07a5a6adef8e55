/* paired_runs: wall time and peak memory of whole runs of several programs,
 * started in turn with no shell in between, so that the drift of the
 * machine hits all of them alike.
 *
 *   paired_runs time ROUNDS RUNS OUTPUT INPUT PROGRAM [INPUT PROGRAM ...]
 *     Each round starts every PROGRAM once after the other, RUNS times,
 *     with standard input from its INPUT file and standard output to
 *     OUTPUT (truncated each time); it prints one line a round: each
 *     program's median wall time in microseconds, in the order given,
 *     measured from before posix_spawn to after the program was reaped.
 *
 *   paired_runs peak OUTPUT INPUT PROGRAM
 *     Runs PROGRAM once, stopped by ptrace at its exit while its memory is
 *     still mapped, and prints its resident set in KiB, counted page by
 *     page (smaps_rollup). The programs never give memory back, so that is
 *     their peak; the kernel's own peak counters (VmHWM, the rusage of a
 *     child) are kept up in batches, and a forked child's rusage also
 *     counts the pages of the process that started it. */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;  // POSIX: the program declares it itself

// A count from the command line, or the end of the run with the usage.
static int count_of(const char* text) {
    char* end = NULL;
    const long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 1000000) {
        fprintf(stderr, "paired_runs: not a count: %s\n", text);
        exit(2);
    }
    return (int)value;
}

static void fail(const char* what) {
    perror(what);
    exit(2);
}

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static double run_once(const char* input, const char* output, const char* program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* arguments[] = {(char*)program, NULL};
    const double start = now_us();
    pid_t child;
    if (posix_spawn(&child, program, &actions, NULL, arguments, environ) != 0) fail(program);
    int status;
    if (waitpid(child, &status, 0) != child) fail("waitpid");
    const double elapsed = now_us() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status)) {
        fprintf(stderr, "paired_runs: %s did not exit\n", program);
        exit(2);
    }
    return elapsed;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static int time_rounds(int rounds, int runs, const char* output, int programs, char** pairs) {
    const size_t per_program = (size_t)runs;
    double* times = malloc(sizeof(double) * per_program * (size_t)programs);
    if (times == NULL) fail("malloc");
    for (int round = 0; round < rounds; ++round) {
        for (size_t run = 0; run < per_program; ++run) {
            for (size_t p = 0; p < (size_t)programs; ++p) {
                times[p * per_program + run] = run_once(pairs[2 * p], output, pairs[2 * p + 1]);
            }
        }
        for (size_t p = 0; p < (size_t)programs; ++p) {
            qsort(times + p * per_program, per_program, sizeof(double), by_value);
            printf("%s%.1f", p == 0 ? "" : " ", times[p * per_program + per_program / 2]);
        }
        printf("\n");
        fflush(stdout);
    }
    free(times);
    return 0;
}

static int peak(const char* output, const char* input, const char* program) {
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    int status;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) fail("the stop at exec");
    // The options go in ptrace's data argument, a pointer by its type.
    ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)PTRACE_O_TRACEEXIT);  // NOLINT(performance-no-int-to-ptr)
    long kib = -1;
    for (;;) {
        ptrace(PTRACE_CONT, child, NULL, NULL);
        if (waitpid(child, &status, 0) != child) fail("waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            char path[64];
            snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)child);
            FILE* file = fopen(path, "r");
            if (file == NULL) fail(path);
            char line[256];
            while (fgets(line, sizeof line, file) != NULL) {
                if (strncmp(line, "Rss:", 4) == 0) kib = strtol(line + 4, NULL, 10);
            }
            fclose(file);
        }
    }
    if (kib < 0) {
        fprintf(stderr, "paired_runs: no peak seen for %s\n", program);
        return 2;
    }
    printf("%ld\n", kib);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 7 && strcmp(argv[1], "time") == 0 && (argc - 5) % 2 == 0) {
        return time_rounds(count_of(argv[2]), count_of(argv[3]), argv[4], (argc - 5) / 2, argv + 5);
    }
    if (argc == 5 && strcmp(argv[1], "peak") == 0) return peak(argv[2], argv[3], argv[4]);
    fputs(
        "usage: paired_runs time ROUNDS RUNS OUTPUT INPUT PROGRAM [INPUT PROGRAM ...]\n"
        "       paired_runs peak OUTPUT INPUT PROGRAM\n",
        stderr);
    return 2;
}
