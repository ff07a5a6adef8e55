// The WebAssembly build measured, each figure against a baseline run side
// by side, so that only ratios are quoted:
//
//   - the sizes of the modules: the JavaScript package's (js/real6.wasm)
//     and the programs', the bytes that load and run without their debug
//     information;
//   - toDouble and fromDouble of the package in Node on 10 million values
//     against the Python module's native real6.to_double and
//     real6.from_double on the same values (python_bench.py's: every size
//     from 1e-30 to 1e30, both signs);
//   - the start of twothirds and pairvalue under Node (tools/wasi-run, a
//     whole run on one line of input) against the start of an empty WASI
//     module under the same runner.
//
// Each pair runs in turn, the order swapped every time, so that drift of
// the machine hits both alike; a ratio is the median of the pairs' ratios.
// The last lines are
//
//   ratio wasm OP native VALUE      (our time over the native module's)
//   ratio start PROGRAM empty VALUE
//
//   node bench/wasm_bench.mjs [WASM_BUILD [NATIVE_BUILD]]
//       (defaults build-wasm32-wasi and build-check, whose python/ holds
//        the Python module; run npm run build in js/ first)
//
// RUNS (pairs, default 11) and VALUES (default 10000000) change the work.
// Pin it to one processor for steadier figures: taskset -c 2 node ...
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const wasmBuild = path.resolve(process.argv[2] ?? path.join(root, 'build-wasm32-wasi'));
const nativeBuild = path.resolve(process.argv[3] ?? path.join(root, 'build-check'));
const runs = Number(process.env.RUNS ?? 11);
const count = Number(process.env.VALUES ?? 10000000);
const { toDouble, fromDouble } = await import(path.join(root, 'js', 'src', 'real6.js'));

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// ---- Sizes ----

// The bytes of a module without its custom sections (names, debug
// information): what an engine compiles.
function loadedSize(file) {
    const bytes = readFileSync(file);
    let at = 8;
    let size = 8;
    while (at < bytes.length) {
        const sectionStart = at;
        const id = bytes[at++];
        let length = 0;
        for (let shift = 0; ; shift += 7) {
            const byte = bytes[at++];
            length += (byte & 0x7f) * 2 ** shift;
            if (byte < 0x80) break;
        }
        at += length;
        if (id !== 0) size += at - sectionStart;
    }
    return { file: bytes.length, loaded: size };
}

for (const module of ['js/real6.wasm', 'bin/twothirds.wasm', 'bin/pairvalue.wasm', 'bin/real6.wasm']) {
    const size = loadedSize(path.join(wasmBuild, module));
    console.log(`size ${module} ${size.loaded} bytes without debug information (${size.file} in the file)`);
}

// ---- Conversions against the Python module ----

// python_bench.py's values, from a generator of Node's own with a fixed seed.
let state = 18;
const random = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
};
const doubles = new Float64Array(count);
for (let i = 0; i < count; ++i) doubles[i] = (random() - 0.5) * 10 ** (Math.floor(random() * 61) - 30);
const reals = fromDouble(doubles);

const work = mkdtempSync(path.join(tmpdir(), 'wasm-bench-'));
const doublesFile = path.join(work, 'doubles.f64');
const realsFile = path.join(work, 'reals.r6');
writeFileSync(doublesFile, new Uint8Array(doubles.buffer));
writeFileSync(realsFile, reals);

// One timed conversion in the Python module, its seconds printed; the
// loading of the file and the interpreter's start are not timed.
const pythonScript = `
import sys, time, numpy
sys.path.insert(0, sys.argv[1])
import real6
operation, file = sys.argv[2], sys.argv[3]
if operation == "to_double":
    data = numpy.fromfile(file, real6.dtype)
    start = time.perf_counter(); real6.to_double(data); elapsed = time.perf_counter() - start
else:
    data = numpy.fromfile(file, "<f8")
    start = time.perf_counter(); real6.from_double(data); elapsed = time.perf_counter() - start
print(elapsed)
`;
function native(operation, file) {
    return Number(execFileSync('/usr/bin/python3', ['-c', pythonScript, path.join(nativeBuild, 'python'), operation, file]));
}
function timed(work) {
    const start = process.hrtime.bigint();
    work();
    return Number(process.hrtime.bigint() - start) / 1e9;
}

// Same answers first: the two modules agree on these values.
const check = execFileSync('/usr/bin/python3', ['-c', `
import sys, numpy
sys.path.insert(0, sys.argv[1])
import real6
sys.stdout.buffer.write(real6.from_double(numpy.fromfile(sys.argv[2], "<f8")).tobytes())
`, path.join(nativeBuild, 'python'), doublesFile], { maxBuffer: 1 << 30 });
if (Buffer.compare(check, Buffer.from(reals.buffer, reals.byteOffset, reals.length)) !== 0) {
    throw new Error('wasm_bench: the package and the Python module give different bytes');
}

const operations = {
    to_double: { ours: () => toDouble(reals), file: realsFile },
    from_double: { ours: () => fromDouble(doubles), file: doublesFile },
};
const conversionRatios = {};
for (const [name, operation] of Object.entries(operations)) {
    operation.ours();  // compiled and warm
    const ratios = [];
    const ourTimes = [];
    for (let run = 0; run < runs; ++run) {
        let ours;
        let theirs;
        if (run % 2 === 0) {
            ours = timed(operation.ours);
            theirs = native(name, operation.file);
        } else {
            theirs = native(name, operation.file);
            ours = timed(operation.ours);
        }
        ratios.push(ours / theirs);
        ourTimes.push(ours);
    }
    const seconds = median(ourTimes);
    conversionRatios[name] = median(ratios);
    console.log(`${name}: ${(seconds * 1e3).toFixed(1)} ms for ${count} values in Node (${(count / seconds / 1e6).toFixed(0)} M/s)`);
}

// ---- Starts against an empty module's ----

// (module (memory (export "memory") 1) (func (export "_start")))
const empty = Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0, 5, 3, 1, 0, 1,
    7, 0x13, 2, 6, 0x6d, 0x65, 0x6d, 0x6f, 0x72, 0x79, 2, 0, 6, 0x5f, 0x73, 0x74, 0x61, 0x72, 0x74, 0, 0,
    10, 4, 1, 2, 0, 0x0b);
const emptyFile = path.join(work, 'empty.wasm');
writeFileSync(emptyFile, empty);
const runner = path.join(root, 'tools', 'wasi-run');
function start(module, input) {
    return timed(() => {
        const run = spawnSync(process.execPath, ['--no-warnings', runner, module], { input });
        if (run.status !== 0) throw new Error(`wasm_bench: ${module} ended with ${run.status}: ${run.stderr}`);
    });
}
const startRatios = {};
for (const [program, input] of [['twothirds', '100\r\n'], ['pairvalue', '5 3\r\n\r\n']]) {
    const module = path.join(wasmBuild, 'bin', `${program}.wasm`);
    start(module, input);
    start(emptyFile, '');
    const ratios = [];
    const ourTimes = [];
    const emptyTimes = [];
    for (let run = 0; run < runs; ++run) {
        const first = run % 2 === 0;
        const a = first ? start(module, input) : start(emptyFile, '');
        const b = first ? start(emptyFile, '') : start(module, input);
        const [ours, theirs] = first ? [a, b] : [b, a];
        ratios.push(ours / theirs);
        ourTimes.push(ours);
        emptyTimes.push(theirs);
    }
    startRatios[program] = median(ratios);
    console.log(`start ${program}: ${(median(ourTimes) * 1e3).toFixed(1)} ms, an empty module ${(median(emptyTimes) * 1e3).toFixed(1)} ms`);
}
rmSync(work, { recursive: true, force: true });

for (const [name, ratio] of Object.entries(conversionRatios)) console.log(`ratio wasm ${name} native ${ratio.toFixed(2)}`);
for (const [name, ratio] of Object.entries(startRatios)) console.log(`ratio start ${name} empty ${ratio.toFixed(2)}`);
