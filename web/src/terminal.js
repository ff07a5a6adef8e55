// twothirds and pairvalue at a terminal in the page. The terminal does what
// a Linux terminal's line discipline does for a program that reads a line
// at a time: it echoes what is typed, Backspace takes back the last
// character, Enter hands the line over with its LF (the run time adds the
// CR, as at a Linux terminal), Ctrl-D hands over what is typed without a
// line end (on an empty line: a read of nothing, the end of the input),
// Ctrl-Z is the byte 0x1A, and Ctrl-C is the keyboard break: the waiting
// read, or the next call, is answered with INTR, which the run time takes
// as a break. Each run is a worker of its own, blocked in Atomics.wait
// while its read waits for a line.

import { Terminal } from '@xterm/xterm';
import '@xterm/xterm/css/xterm.css';
import { slot, dataStart, answerCapacity } from './program_control.js';
import { errno } from './wasi.js';

const endOfInput = 'end';

export class ProgramTerminal {
    constructor(element, { modules, onEnd, onStart }) {
        this.modules = modules; // name -> WebAssembly.Module
        this.onEnd = onEnd;
        this.onStart = onStart;
        this.terminal = new Terminal({
            rows: 12,
            cols: 80,
            fontFamily: '"DejaVu Sans Mono", monospace',
            fontSize: 14,
            cursorBlink: false,
            screenReaderMode: true,
            theme: { background: '#1d1f21', foreground: '#e8e8e8' },
        });
        this.terminal.open(element);
        // Tab moves on to the next control, as everywhere on the page,
        // rather than reaching the program: a terminal that kept it would
        // trap the keyboard.
        this.terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
        this.terminal.onData((keys) => this.type(keys));
        this.run = null;
    }

    start(program) {
        this.stop();
        const shared = new SharedArrayBuffer(dataStart + answerCapacity);
        const run = {
            program,
            worker: new Worker(new URL('./program_worker.js', import.meta.url), { type: 'module' }),
            control: new Int32Array(shared, 0, dataStart / 4),
            answer: new Uint8Array(shared, dataStart),
            waitingRead: null, // the capacity of the read that waits
            typedLines: [], // lines handed over and not read yet
            line: [], // the line being typed: { bytes, echo } a character
            output: [],
            status: null,
        };
        this.run = run;
        run.worker.onmessage = ({ data }) => this.fromProgram(run, data);
        run.worker.onerror = (event) => this.ended(run, { status: 134, trap: event.message });
        run.worker.postMessage({ module: this.modules[program], shared, args: [program] });
        this.onStart?.(program);
        this.terminal.focus();
    }

    stop() {
        if (this.run !== null && this.run.status === null) this.run.worker.terminate();
        this.run = null;
    }

    fromProgram(run, message) {
        if (run !== this.run) return;
        switch (message.type) {
        case 'read':
            run.waitingRead = message.capacity;
            this.handOver(run);
            break;
        case 'write':
            run.output.push(message.bytes);
            this.terminal.write(message.bytes);
            break;
        case 'exit':
            this.ended(run, message);
            break;
        }
    }

    ended(run, { status, trap }) {
        if (run.status !== null) return;
        run.status = status;
        run.trap = trap ?? null;
        run.worker.terminate();
        const last = run.output.at(-1);
        const atLineStart = last === undefined || last[last.length - 1] === 0x0a;
        this.terminal.write(`${atLineStart ? '' : '\r\n'}\x1b[2m[${run.program} ended with status ${status}: Enter runs it again]\x1b[0m\r\n`);
        this.onEnd?.(run);
    }

    // The oldest line typed goes to the waiting read, as much as it takes;
    // the rest of the line stays for the next read.
    handOver(run) {
        if (run.waitingRead === null || run.typedLines.length === 0) return;
        const line = run.typedLines[0];
        let bytes = new Uint8Array(0);
        if (line === endOfInput) {
            run.typedLines.shift();
        } else {
            bytes = line.subarray(0, run.waitingRead);
            if (bytes.length === line.length) run.typedLines.shift();
            else run.typedLines[0] = line.subarray(bytes.length);
        }
        this.answer(run, bytes, errno.success);
    }

    answer(run, bytes, error) {
        run.waitingRead = null;
        run.answer.set(bytes);
        Atomics.store(run.control, slot.count, bytes.length);
        Atomics.store(run.control, slot.errno, error);
        Atomics.store(run.control, slot.state, 1);
        Atomics.notify(run.control, slot.state);
    }

    typedBytes(run) {
        const bytes = run.line.flatMap((character) => Array.from(character.bytes));
        run.line = [];
        return bytes;
    }

    type(keys) {
        const run = this.run;
        if (run === null) return;
        if (run.status !== null) {
            if (keys.includes('\r')) this.start(run.program);
            return;
        }
        if (keys.startsWith('\x1b')) return; // a cursor or function key: not part of a line
        for (const key of keys) this.key(run, key);
    }

    key(run, key) {
        const echo = (text) => this.terminal.write(text);
        switch (key) {
        case '\r':
            echo('\r\n');
            run.typedLines.push(Uint8Array.from([...this.typedBytes(run), 0x0a]));
            this.handOver(run);
            return;
        case '\x7f':
        case '\b': {
            const character = run.line.pop();
            if (character !== undefined) echo('\b \b'.repeat(character.echo.length));
            return;
        }
        case '\x03':
            // The break: what is typed and not read is dropped, as a Linux
            // terminal drops it on SIGINT, and the run meets INTR.
            echo('^C');
            run.line = [];
            run.typedLines = [];
            Atomics.store(run.control, slot.breakTyped, 1);
            if (run.waitingRead !== null) this.answer(run, new Uint8Array(0), errno.interrupted);
            return;
        case '\x04':
            run.typedLines.push(run.line.length === 0 ? endOfInput : Uint8Array.from(this.typedBytes(run)));
            this.handOver(run);
            return;
        }
        const code = key.codePointAt(0);
        // Other control keys (Ctrl-Z among them, the byte 0x1A) go into the
        // line as their byte and show as ^Z does.
        const character = code < 0x20
            ? { bytes: [code], echo: '^' + String.fromCharCode(code + 0x40) }
            : { bytes: Array.from(new TextEncoder().encode(key)), echo: key };
        run.line.push(character);
        echo(character.echo);
    }
}
