// The WebAssembly build measured, each figure against a baseline run side
// by side, so that only ratios are quoted:
//
//   - the sizes of the modules: the JavaScript package's (js/real6.wasm)
//     and the programs', the bytes that load and run without their debug
//     information;
//   - toDouble and fromDouble of the package in Node on 10 million values
//     against the Python module's native real6.to_double and
//     real6.from_double on the same values (python_bench.py's: every size
//     from 1e-30 to 1e30, both signs): each side into a fresh result from
//     its own allocator, then like for like (both sides' fresh results in
//     pages of 4 KiB; from_double into an output written before; toDouble
//     into an output of its own against toDouble into a fresh one), with
//     the page faults each took; and the module's loops alone, without
//     the copies into its memory and out;
//   - the start of twothirds and pairvalue under Node (tools/wasi-run, a
//     whole run on one line of input) against the start of an empty WASI
//     module under the same runner.
//
// Each pair runs in turn, the order swapped every time, so that drift of
// the machine hits both alike; a ratio is the median of the pairs' ratios.
// The last lines are
//
//   ratio wasm OP native VALUE      (our time over the native module's)
//   ratio wasm OP native_small_pages VALUE
//   ratio wasm from_double_out native_out VALUE
//   ratio wasm to_double_out wasm_to_double VALUE
//   ratio wasm OP baseline_module VALUE   (with BASELINE_WASM, below)
//   ratio start PROGRAM empty VALUE
//
//   node bench/wasm_bench.mjs [WASM_BUILD [NATIVE_BUILD]]
//       (defaults build-wasm32-wasi and build-check, whose python/ holds
//        the Python module; run npm run build in js/ first)
//
// RUNS (pairs, default 11) and VALUES (default 10000000) change the work.
// BASELINE_WASM names the js/real6.wasm of another build, such as one of
// the commit before a change to the module or the run time: the package's
// conversions into an output of their own (src/real6.js over that module)
// and the module's loops alone are then also measured against that
// module's, side by side, as the lines `baseline_module`.
// Pin it to one processor for steadier figures: taskset -c 2 node ...
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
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

// One timed conversion in the Python module: its seconds and the page
// faults it took. The loading of the file and the interpreter's start are
// not timed. The ways:
//   fresh        a new result, from numpy's allocator as it is (it asks
//                the system for huge pages for arrays of 4 MiB or more);
//   small_pages  a new result with numpy's huge pages off, so that its
//                pages come one fault at a time, as an engine's do;
//   out          from_double into an array converted into once before.
const pythonScript = `
import resource, sys, time, numpy
sys.path.insert(0, sys.argv[1])
import real6
operation, way, file = sys.argv[2], sys.argv[3], sys.argv[4]
if way == "small_pages":
    try:
        from numpy._core.multiarray import _set_madvise_hugepage
    except ImportError:
        from numpy.core.multiarray import _set_madvise_hugepage
    _set_madvise_hugepage(False)
if operation == "to_double":
    data = numpy.fromfile(file, real6.dtype)
    convert = lambda: real6.to_double(data)
elif way == "out":
    data = numpy.fromfile(file, "<f8")
    out = real6.from_double(data)
    convert = lambda: real6.from_double(data, out=out)
else:
    data = numpy.fromfile(file, "<f8")
    convert = lambda: real6.from_double(data)
faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
start = time.perf_counter(); convert(); elapsed = time.perf_counter() - start
print(elapsed, resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults)
`;
function native(operation, way, file) {
    const [seconds, faults] = execFileSync('/usr/bin/python3',
        ['-c', pythonScript, path.join(nativeBuild, 'python'), operation, way, file]).toString().trim().split(' ');
    return { seconds: Number(seconds), faults: Number(faults) };
}
function timed(work) {
    const faults = process.resourceUsage().minorPageFault;
    const start = process.hrtime.bigint();
    work();
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    return { seconds, faults: process.resourceUsage().minorPageFault - faults };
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

// The module's two loops alone, on a full exchange again and again, for as
// many values: what the conversions cost without the copies into the
// module's memory and out of it.
async function moduleLoops(file) {
    const { instance } = await WebAssembly.instantiate(readFileSync(file));
    const module = instance.exports;
    const piece = module.capacity();
    const pieces = Math.ceil(count / piece);
    new Uint8Array(module.memory.buffer, module.bytes(), piece * 6).set(reals.subarray(0, piece * 6));
    new Float64Array(module.memory.buffer, module.doubles(), piece).set(doubles.subarray(0, piece));
    return {
        values: pieces * piece,
        to_double: () => { for (let i = 0; i < pieces; ++i) module.to_double(piece, 6); },
        from_double: () => { for (let i = 0; i < pieces; ++i) module.from_double(piece); },
    };
}
const loops = await moduleLoops(path.join(wasmBuild, 'js', 'real6.wasm'));

// Each line a pair: ours against a baseline on the same values. The first
// two are the issue's: the Python module's, each side's result fresh from
// its own allocator. The next put both sides on the same footing: fresh
// results in pages of 4 KiB on both, or from_double into an output written
// before on both. The Python module's to_double takes no out=, so toDouble
// into an output of its own is measured against toDouble into a fresh
// result: the same conversion, what the fresh result alone costs in Node.
const outDoubles = new Float64Array(count);
const outBytes = new Uint8Array(count * 6);
const python = (operation, way) => () => native(operation, way, operation === 'to_double' ? realsFile : doublesFile);
const pairs = [
    { ours: 'to_double', theirs: 'native', work: () => toDouble(reals), baseline: python('to_double', 'fresh') },
    { ours: 'from_double', theirs: 'native', work: () => fromDouble(doubles), baseline: python('from_double', 'fresh') },
    {
        ours: 'to_double', theirs: 'native_small_pages', work: () => toDouble(reals),
        baseline: python('to_double', 'small_pages'),
    },
    {
        ours: 'from_double', theirs: 'native_small_pages', work: () => fromDouble(doubles),
        baseline: python('from_double', 'small_pages'),
    },
    {
        ours: 'from_double_out', theirs: 'native_out', work: () => fromDouble(doubles, outBytes),
        baseline: python('from_double', 'out'),
    },
    {
        ours: 'to_double_out', theirs: 'wasm_to_double', work: () => toDouble(reals, { out: outDoubles }),
        baseline: () => timed(() => toDouble(reals)),
    },
];
if (process.env.BASELINE_WASM) {
    // The same script over the other module, from a folder of its own.
    const folder = path.join(work, 'baseline');
    mkdirSync(folder);
    copyFileSync(path.join(root, 'js', 'src', 'real6.js'), path.join(folder, 'real6.js'));
    copyFileSync(path.resolve(process.env.BASELINE_WASM), path.join(folder, 'real6.wasm'));
    const other = await import(path.join(folder, 'real6.js'));
    const otherLoops = await moduleLoops(path.resolve(process.env.BASELINE_WASM));
    const otherDoubles = new Float64Array(count);
    const otherBytes = new Uint8Array(count * 6);
    pairs.push(
        {
            ours: 'to_double_out', theirs: 'baseline_module', work: () => toDouble(reals, { out: outDoubles }),
            baseline: () => timed(() => other.toDouble(reals, { out: otherDoubles })),
        },
        {
            ours: 'from_double_out', theirs: 'baseline_module', work: () => fromDouble(doubles, outBytes),
            baseline: () => timed(() => other.fromDouble(doubles, otherBytes)),
        },
        { ours: 'to_double_loop', theirs: 'baseline_module', work: loops.to_double, baseline: () => timed(otherLoops.to_double) },
        {
            ours: 'from_double_loop', theirs: 'baseline_module', work: loops.from_double,
            baseline: () => timed(otherLoops.from_double),
        },
    );
}
const describeRuns = (runs) =>
    `${(median(runs.map((run) => run.seconds)) * 1e3).toFixed(1)} ms, ${median(runs.map((run) => run.faults))} page faults`;
for (const pair of pairs) {
    pair.work();  // compiled and warm, its output written
    if (pair.theirs === 'baseline_module') pair.baseline();  // the same for the other module
    const ratios = [];
    const ourRuns = [];
    const theirRuns = [];
    for (let run = 0; run < runs; ++run) {
        let ours;
        let theirs;
        if (run % 2 === 0) {
            ours = timed(pair.work);
            theirs = pair.baseline();
        } else {
            theirs = pair.baseline();
            ours = timed(pair.work);
        }
        ratios.push(ours.seconds / theirs.seconds);
        ourRuns.push(ours);
        theirRuns.push(theirs);
    }
    pair.ratio = median(ratios);
    console.log(`${pair.ours} against ${pair.theirs}, ${count} values: ours ${describeRuns(ourRuns)}; ` +
        `the baseline ${describeRuns(theirRuns)}; ratio ${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)}`);
}
for (const name of ['to_double', 'from_double']) {
    loops[name]();
    const times = Array.from({ length: runs }, () => timed(loops[name]).seconds);
    console.log(`${name} loop of the module alone, ${loops.values} values: ${(median(times) * 1e3).toFixed(1)} ms`);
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
        ratios.push(ours.seconds / theirs.seconds);
        ourTimes.push(ours.seconds);
        emptyTimes.push(theirs.seconds);
    }
    startRatios[program] = median(ratios);
    console.log(`start ${program}: ${(median(ourTimes) * 1e3).toFixed(1)} ms, an empty module ${(median(emptyTimes) * 1e3).toFixed(1)} ms`);
}
rmSync(work, { recursive: true, force: true });

for (const pair of pairs) console.log(`ratio wasm ${pair.ours} ${pair.theirs} ${pair.ratio.toFixed(2)}`);
for (const [name, ratio] of Object.entries(startRatios)) console.log(`ratio start ${name} empty ${ratio.toFixed(2)}`);
