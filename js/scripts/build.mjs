// npm run build: puts the WebAssembly module of the wasm32-wasi build
// (cmake --workflow --preset wasm32-wasi, which makes
// build-wasm32-wasi/js/real6.wasm; REAL6_WASM_BUILD names another build
// folder) beside src/real6.js and the project's LICENSE in this folder, and takes the package's version from the
// project's one version, the VERSION of project() in CMakeLists.txt.
import { copyFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const build = path.resolve(process.env.REAL6_WASM_BUILD ?? path.join(root, 'build-wasm32-wasi'));
const module = path.join(build, 'js', 'real6.wasm');
if (!existsSync(module)) {
    console.error(`build: no ${module}: build the wasm32-wasi preset first (cmake --workflow --preset wasm32-wasi)`);
    process.exit(1);
}
copyFileSync(module, path.join(here, '..', 'src', 'real6.wasm'));
copyFileSync(path.join(root, 'LICENSE'), path.join(here, '..', 'LICENSE'));

const project = readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8').match(/project\([^)]*VERSION\s+([0-9.]+)/);
if (!project) {
    console.error('build: no VERSION in the project() of CMakeLists.txt');
    process.exit(1);
}
const manifestPath = path.join(here, '..', 'package.json');
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
if (manifest.version !== project[1]) {
    manifest.version = project[1];
    writeFileSync(manifestPath, JSON.stringify(manifest, null, 2) + '\n');
    console.log(`build: package.json now has the project's version ${project[1]}`);
}
console.log(`build: src/real6.wasm from ${path.relative(process.cwd(), module)}, version ${manifest.version}`);
