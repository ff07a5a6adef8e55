// The tarball that npm pack makes installs into an empty folder with no
// network (the package has no dependencies) and imports as users import it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const packageFolder = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

test('the packed tarball installs offline and imports', () => {
    const work = mkdtempSync(path.join(tmpdir(), 'real6-install-'));
    try {
        const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', work], { cwd: packageFolder }));
        const files = packed[0].files.map((file) => file.path).sort();
        assert.deepEqual(files, ['LICENSE', 'README.md', 'package.json', 'src/real6.d.ts', 'src/real6.js', 'src/real6.wasm']);
        const user = path.join(work, 'user');
        execFileSync('mkdir', [user]);
        writeFileSync(path.join(user, 'package.json'), '{"name": "user", "private": true, "type": "module"}\n');
        execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', path.join(work, packed[0].filename)], {
            cwd: user,
            stdio: 'pipe',
        });
        assert.deepEqual(readdirSync(path.join(user, 'node_modules')).filter((name) => !name.startsWith('.')), ['real6']);
        writeFileSync(path.join(user, 'use.js'), [
            "import { fromDouble, toDouble, format, parse } from 'real6';",
            'const bytes = fromDouble([56, -0.1]);',
            "console.log(Array.from(toDouble(bytes)).join(' '), format(bytes, 3, 3).join(' '), Array.from(parse(['1.5'])).join(' '));",
        ].join('\n'));
        const output = execFileSync(process.execPath, ['use.js'], { cwd: user }).toString();
        assert.equal(output, '56 -0.10000000000002274 56.000 -0.100 129 0 0 0 0 64\n');
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});
