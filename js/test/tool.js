// The real6 tool that the package's answers are held to: REAL6_TOOL, or
// the x86-64 build's (build/bin/real6, else build-check/bin/real6).
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const candidates = process.env.REAL6_TOOL
    ? [process.env.REAL6_TOOL]
    : [path.join(root, 'build', 'bin', 'real6'), path.join(root, 'build-check', 'bin', 'real6')];
export const tool = candidates.find((candidate) => existsSync(candidate));
if (tool === undefined) {
    throw new Error(`no real6 tool at ${candidates.join(' or ')}: build it (cmake --workflow --preset default) or set REAL6_TOOL`);
}

// real6 with ARGUMENTS and INPUT on standard input: its output, error
// text and status.
export function real6(argumentList, input = '') {
    const run = spawnSync(tool, argumentList, { input, maxBuffer: 1 << 28 });
    return { output: run.stdout, errors: run.stderr.toString(), status: run.status };
}

// real6's answers to one command a line.
export function commands(lines) {
    return execFileSync(tool, [], { input: lines.join('\n') + '\n', maxBuffer: 1 << 28 }).toString().split('\n').slice(0, -1);
}

// A file holding BYTES for the time of FN(path).
export function withFile(bytes, fn) {
    const folder = mkdtempSync(path.join(tmpdir(), 'real6-js-'));
    try {
        const file = path.join(folder, 'values.bin');
        writeFileSync(file, bytes);
        return fn(file);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}
