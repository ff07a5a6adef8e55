// A run of the tool real6 in a worker: its arguments, standard input from
// the bytes given, standard output and standard error collected. The
// streams are no terminals (real6 encode refuses to write to one).

import { errno, filetype, rightsOfStream, runModule } from './wasi.js';

function joined(pieces) {
    const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
        bytes.set(piece, at);
        at += piece.length;
    }
    return bytes;
}

self.onmessage = ({ data }) => {
    const { module, args, input } = data;
    let read = 0;
    const output = [];
    const errors = [];
    const host = {
        read(fd, capacity) {
            if (fd !== 0) return { errno: errno.badDescriptor };
            const bytes = input.subarray(read, read + capacity);
            read += bytes.length;
            return { bytes, errno: errno.success };
        },
        write(fd, bytes) {
            if (fd === 1) output.push(bytes);
            else if (fd === 2) errors.push(bytes);
            else return errno.badDescriptor;
            return errno.success;
        },
        stat(fd) {
            return fd <= 2 ? { filetype: filetype.unknown, rights: rightsOfStream } : null;
        },
    };
    const outcome = runModule(module, host, ['real6', ...args]);
    const result = { ...outcome, output: joined(output), errors: new TextDecoder().decode(joined(errors)) };
    self.postMessage(result, [result.output.buffer]);
};
