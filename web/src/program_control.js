// The shared memory between the terminal and the worker that runs a
// program: a few 32-bit slots, then the bytes of one answer to a read.
export const slot = {
    state: 0, // 0 while a read waits for its answer, 1 once answered
    count: 1, // the bytes of the answer
    errno: 2, // 0, or the error the read answers with (INTR: the break)
    breakTyped: 3, // 1 once Ctrl-C is typed: every later call answers INTR
};
export const dataStart = 16;
export const answerCapacity = 4096;

