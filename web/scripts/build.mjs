// npm run build: the site, in dist/, from src/ and public/ (bundled by
// esbuild) and the WebAssembly modules of the project's wasm32-wasi build:
// the programs and the tool from its bin/, the JavaScript package's
// conversions from its js/. Build those first, from the top of the tree:
//
//   cmake --workflow --preset wasm32-wasi
//
// REAL6_WASM_BUILD names another build folder, as for the package in js/.
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const root = path.resolve(here, '..');
const wasmBuild = path.resolve(process.env.REAL6_WASM_BUILD ?? path.join(root, 'build-wasm32-wasi'));
const dist = path.join(here, 'dist');

const modules = {
    'programs/twothirds.wasm': 'bin/twothirds.wasm',
    'programs/pairvalue.wasm': 'bin/pairvalue.wasm',
    'programs/real6.wasm': 'bin/real6.wasm',
    'real6.wasm': 'js/real6.wasm', // beside main.js, where the package's script looks for it
};
const missing = Object.values(modules).filter((file) => !existsSync(path.join(wasmBuild, file)));
if (missing.length > 0) {
    console.error(`build: no ${missing.map((file) => path.join(path.relative(process.cwd(), wasmBuild), file)).join(', ')}:`);
    console.error('build: build the wasm32-wasi preset first, from the top of the tree: cmake --workflow --preset wasm32-wasi');
    process.exit(1);
}

// A module without its debug information (the custom sections named
// .debug_*), which the page has no use for: every other byte as built.
function withoutDebugSections(bytes) {
    const kept = [bytes.subarray(0, 8)];
    let at = 8;
    const leb = () => {
        let value = 0;
        let shift = 0;
        let byte;
        do {
            byte = bytes[at++];
            value += (byte & 0x7f) * 2 ** shift;
            shift += 7;
        } while (byte & 0x80);
        return value;
    };
    while (at < bytes.length) {
        const start = at;
        const id = bytes[at++];
        const size = leb();
        const payload = at;
        at = payload + size;
        if (id === 0) {
            const nameStart = payload;
            const saved = at;
            at = nameStart;
            const nameLength = leb();
            const name = new TextDecoder().decode(bytes.subarray(at, at + nameLength));
            at = saved;
            if (name.startsWith('.debug')) continue;
        }
        kept.push(bytes.subarray(start, at));
    }
    return Buffer.concat(kept);
}

rmSync(dist, { recursive: true, force: true });
mkdirSync(path.join(dist, 'programs'), { recursive: true });
for (const [target, source] of Object.entries(modules)) {
    writeFileSync(path.join(dist, target), withoutDebugSections(readFileSync(path.join(wasmBuild, source))));
}
copyFileSync(path.join(here, 'public', 'index.html'), path.join(dist, 'index.html'));

await build({
    entryPoints: ['src/main.js', 'src/program_worker.js', 'src/tool_worker.js'].map((file) => path.join(here, file)),
    outdir: dist,
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: 'es2022',
    minify: true,
    legalComments: 'linked',
    alias: { real6: path.join(root, 'js', 'src', 'real6.js') },
    external: ['node:*'],
    logLevel: 'warning',
});
console.log(`build: ${path.relative(process.cwd(), dist) || '.'} from src/, public/ and ${path.relative(process.cwd(), wasmBuild)}`);
