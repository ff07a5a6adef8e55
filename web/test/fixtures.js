// Files for the page's tests, in a folder of their own that is removed
// after the tests, and the native tools and programs the page is held to.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { launchBrowser, startServer, webFolder } from './browser.js';

export { tool, real6 } from '../../js/test/tool.js';
export { realValues, generator, doubleValues } from '../../js/test/values.js';

const root = path.resolve(webFolder, '..');
export const nativeBin = path.dirname((await import('../../js/test/tool.js')).tool);
export const wasmBuild = path.resolve(process.env.REAL6_WASM_BUILD ?? path.join(root, 'build-wasm32-wasi'));
for (const program of ['twothirds', 'pairvalue']) {
    if (!existsSync(path.join(nativeBin, program))) throw new Error(`no ${program} beside ${nativeBin}/real6: build the default preset`);
}

export function fixtureFolder() {
    const folder = mkdtempSync(path.join(tmpdir(), 'real6-web-'));
    return {
        folder,
        file(name, bytes) {
            const file = path.join(folder, name);
            writeFileSync(file, bytes);
            return file;
        },
        remove() {
            rmSync(folder, { recursive: true, force: true });
        },
    };
}

// The source line a run-time error report names, as tools/compare-hosts
// takes it: the first line outside the run time that
// console-runtime-locate gives for the program.
export function statementOf(program, report) {
    const run = spawnSync(path.join(root, 'tools', 'console-runtime-locate'), [program, report], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`console-runtime-locate ${program} ${report}: ${run.stderr}`);
    return run.stdout.split('\n').map((line) => line.replace(/ \(discriminator \d+\)$/, ''))
        .find((line) => /:\d+$/.test(line) && !line.includes('/runtime/'));
}

// The bytes and status of a native program at a terminal, for keys typed.
export function atLinuxTerminal(program, keys) {
    const run = spawnSync('/usr/bin/python3', [path.join(webFolder, 'test', 'linux_terminal.py'), path.join(nativeBin, program), JSON.stringify(keys)], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`linux_terminal.py ${program}: ${run.stderr}`);
    const { output, status } = JSON.parse(run.stdout);
    return { output: Buffer.from(output), status };
}

// The site served, a browser and a folder of files, for the tests of one
// file: made before its first test, ended and removed after its last.
export function useSite() {
    const site = {};
    before(async () => {
        site.server = await startServer();
        site.browser = await launchBrowser();
        site.fixtures = fixtureFolder();
        site.origin = site.server.origin;
    });
    after(async () => {
        await site.browser?.close();
        await site.server?.stop();
        site.fixtures?.remove();
    });
    return site;
}
