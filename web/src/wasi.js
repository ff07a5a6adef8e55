// The WASI calls (wasi_snapshot_preview1) that the project's modules
// import, answered by a host object of the page's own: the programs import
// fd_read, fd_write, fd_close, fd_fdstat_get and proc_exit; the tool real6,
// built on the C library for WASI, also its arguments, the kind of its
// streams, a look for preopened folders (there are none) and a few calls
// it never makes when it reads standard input.
//
// host.read(fd, capacity) returns { bytes, errno }: at most `capacity`
// bytes (none: the end of the input), or an error number.
// host.write(fd, bytes) returns an error number (0: all taken).
// host.stat(fd) returns { filetype, rights } or null for no such stream.

export const errno = {
    success: 0,
    badDescriptor: 8,
    interrupted: 27, // INTR: the keyboard break, as the WASI platform takes it
    noEntry: 44,
    notSeekable: 70,
};

export const filetype = {
    unknown: 0,
    characterDevice: 2,
};

// Every right but seek and tell: a stream that cannot seek, which a
// character device without them makes a terminal.
export const rightsOfStream = ((1n << 29n) - 1n) & ~((1n << 2n) | (1n << 5n));

// proc_exit ends the run: thrown through the module's frames, caught by
// runModule.
export class ProcessExit {
    constructor(status) {
        this.status = status;
    }
}

export function wasiImports(memoryOf, host, args = []) {
    const view = () => new DataView(memoryOf().buffer);
    const bytesAt = (address, length) => new Uint8Array(memoryOf().buffer, address, length);
    const encoded = args.map((argument) => new TextEncoder().encode(argument + '\0'));

    // The buffers of an iovec array: address and length, eight bytes each.
    function vectors(address, count) {
        const memory = view();
        const list = [];
        for (let i = 0; i < count; ++i) {
            list.push({
                address: memory.getUint32(address + i * 8, true),
                length: memory.getUint32(address + i * 8 + 4, true),
            });
        }
        return list;
    }

    return {
        fd_read(fd, iovs, iovsCount, readPointer) {
            const buffers = vectors(iovs, iovsCount);
            const capacity = buffers.reduce((sum, buffer) => sum + buffer.length, 0);
            const answer = host.read(fd, capacity);
            if (answer.errno !== errno.success) return answer.errno;
            // One read, spread over the buffers in order, as readv does.
            let done = 0;
            for (const buffer of buffers) {
                const piece = answer.bytes.subarray(done, done + buffer.length);
                bytesAt(buffer.address, piece.length).set(piece);
                done += piece.length;
                if (done === answer.bytes.length) break;
            }
            view().setUint32(readPointer, done, true);
            return errno.success;
        },
        fd_write(fd, iovs, iovsCount, writtenPointer) {
            const buffers = vectors(iovs, iovsCount);
            const total = buffers.reduce((sum, buffer) => sum + buffer.length, 0);
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const buffer of buffers) {
                bytes.set(bytesAt(buffer.address, buffer.length), at);
                at += buffer.length;
            }
            const error = host.write(fd, bytes);
            if (error !== errno.success) return error;
            view().setUint32(writtenPointer, total, true);
            return errno.success;
        },
        fd_close() {
            return errno.success;
        },
        fd_fdstat_get(fd, statPointer) {
            const stat = host.stat(fd);
            if (stat === null) return errno.badDescriptor;
            // fdstat: filetype (u8), flags (u16 at 2), rights_base and
            // rights_inheriting (u64 at 8 and 16).
            const memory = view();
            bytesAt(statPointer, 24).fill(0);
            memory.setUint8(statPointer, stat.filetype);
            memory.setBigUint64(statPointer + 8, stat.rights, true);
            memory.setBigUint64(statPointer + 16, stat.rights, true);
            return errno.success;
        },
        fd_filestat_get(fd, statPointer) {
            const stat = host.stat(fd);
            if (stat === null) return errno.badDescriptor;
            // filestat: the filetype (u8 at 16) among numbers that are all 0
            // here: no device, no inode, no size, no times.
            bytesAt(statPointer, 64).fill(0);
            view().setUint8(statPointer + 16, stat.filetype);
            return errno.success;
        },
        fd_fdstat_set_flags() {
            return errno.success;
        },
        fd_prestat_get() {
            return errno.badDescriptor; // no preopened folder: no file system
        },
        fd_prestat_dir_name() {
            return errno.badDescriptor;
        },
        fd_seek() {
            return errno.notSeekable;
        },
        path_open() {
            return errno.noEntry;
        },
        args_sizes_get(countPointer, sizePointer) {
            view().setUint32(countPointer, encoded.length, true);
            view().setUint32(sizePointer, encoded.reduce((sum, argument) => sum + argument.length, 0), true);
            return errno.success;
        },
        args_get(argvPointer, bufferPointer) {
            let at = bufferPointer;
            encoded.forEach((argument, i) => {
                view().setUint32(argvPointer + i * 4, at, true);
                bytesAt(at, argument.length).set(argument);
                at += argument.length;
            });
            return errno.success;
        },
        proc_exit(status) {
            throw new ProcessExit(status);
        },
    };
}

// Runs a module's _start to its end: { status } from proc_exit (0 when
// _start returns), or { trap } with the engine's message when it traps,
// as tools/wasi-run reports one (status 134).
export function runModule(module, host, args) {
    let instance = null;
    const imports = { wasi_snapshot_preview1: wasiImports(() => instance.exports.memory, host, args) };
    instance = new WebAssembly.Instance(module, imports);
    try {
        instance.exports._start();
        return { status: 0 };
    } catch (error) {
        if (error instanceof ProcessExit) return { status: error.status };
        return { status: 134, trap: String(error && error.message ? error.message : error) };
    }
}
