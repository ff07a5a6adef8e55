// A run of twothirds or pairvalue, in a worker of its own: the module's
// calls are answered here, a read of standard input by waiting, blocked
// in Atomics.wait, until the page's terminal hands over a line or the
// break (terminal.js). One worker runs one run.

import { errno, filetype, rightsOfStream, runModule } from './wasi.js';
import { slot, dataStart } from './program_control.js';

self.onmessage = ({ data }) => {
    const { module, shared, args } = data;
    const control = new Int32Array(shared, 0, dataStart / 4);
    const incoming = new Uint8Array(shared, dataStart);
    const broken = () => Atomics.load(control, slot.breakTyped) !== 0;

    const host = {
        read(fd, capacity) {
            if (fd !== 0) return { errno: errno.badDescriptor };
            if (broken()) return { errno: errno.interrupted };
            Atomics.store(control, slot.state, 0);
            self.postMessage({ type: 'read', capacity: Math.min(capacity, incoming.length) });
            Atomics.wait(control, slot.state, 0);
            const error = Atomics.load(control, slot.errno);
            if (error !== errno.success) return { errno: error };
            return { bytes: incoming.slice(0, Atomics.load(control, slot.count)), errno: errno.success };
        },
        write(fd, bytes) {
            if (fd !== 1 && fd !== 2) return errno.badDescriptor;
            if (broken()) return errno.interrupted;
            self.postMessage({ type: 'write', fd, bytes }, [bytes.buffer]);
            return errno.success;
        },
        // The three standard streams are the terminal: character devices
        // that cannot seek. Standard output, a character device, is written
        // out at every line end.
        stat(fd) {
            return fd <= 2 ? { filetype: filetype.characterDevice, rights: rightsOfStream } : null;
        },
    };
    self.postMessage({ type: 'exit', ...runModule(module, host, args) });
};
