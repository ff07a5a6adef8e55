// Numbers to six-byte reals: a list of numbers, one a line, or a column of
// a CSV, made into a data file by real6 encode itself (the tool's
// WebAssembly module, run in a worker), so that its rules and its messages,
// which name the line, are the tool's own.

const lineFeed = 0x0a;
const carriageReturn = 0x0d;
const quote = 0x22;

// The field `column` (1 first) of each line, one a line: a field in double
// quotes may hold the separator, and "" in it is one quote. A line without
// that field gives an empty line, which real6 encode reports.
export function columnOf(bytes, separator, column) {
    const lines = [];
    let start = 0;
    while (start < bytes.length) {
        let end = bytes.indexOf(lineFeed, start);
        if (end < 0) end = bytes.length;
        let lineEnd = end;
        if (lineEnd > start && bytes[lineEnd - 1] === carriageReturn) --lineEnd;
        lines.push(fieldOf(bytes.subarray(start, lineEnd), separator, column));
        start = end + 1;
    }
    const out = new Uint8Array(lines.reduce((sum, line) => sum + line.length + 1, 0));
    let at = 0;
    for (const line of lines) {
        out.set(line, at);
        at += line.length;
        out[at++] = lineFeed;
    }
    return out;
}

function fieldOf(line, separator, column) {
    let field = 1;
    let i = 0;
    while (i <= line.length) {
        const bytes = [];
        if (line[i] === quote) {
            for (++i; i < line.length; ++i) {
                if (line[i] === quote) {
                    if (line[i + 1] !== quote) {
                        ++i;
                        break;
                    }
                    ++i;
                }
                bytes.push(line[i]);
            }
        }
        while (i < line.length && line[i] !== separator) bytes.push(line[i++]);
        if (field === column) return Uint8Array.from(bytes);
        ++field;
        ++i; // past the separator
    }
    return new Uint8Array(0);
}

// The lines after the first, for a CSV whose first line names its columns.
export function withoutFirstLine(bytes) {
    const end = bytes.indexOf(lineFeed);
    return end < 0 ? new Uint8Array(0) : bytes.subarray(end + 1);
}

export function runTool(module, args, input) {
    return new Promise((resolve, reject) => {
        const worker = new Worker(new URL('./tool_worker.js', import.meta.url), { type: 'module' });
        worker.onmessage = ({ data }) => {
            worker.terminate();
            resolve(data);
        };
        worker.onerror = (event) => {
            worker.terminate();
            reject(new Error(event.message));
        };
        worker.postMessage({ module, args, input });
    });
}

// real6 encode on the input: { bytes } of the values, or { error } with the
// tool's message, its line counted in the text as given (`linesBefore`
// lines dropped from the front).
export async function encodeNumbers(module, input, form, linesBefore) {
    const run = await runTool(module, ['encode', '--from', form], input);
    if (run.trap) return { error: `real6 stopped on a fault of the engine: ${run.trap}` };
    if (run.status === 0) return { bytes: run.output };
    const message = run.errors.trim().replace(/^real6 encode: standard input: /, '');
    return { error: message.replace(/^line (\d+):/, (_, line) => `line ${Number(line) + linesBefore}:`) };
}
