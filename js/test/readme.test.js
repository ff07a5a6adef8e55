// The example of README.md runs and prints what README.md shows.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const folder = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

test('the example of README.md prints what README.md shows', () => {
    const readme = readFileSync(path.join(folder, 'README.md'), 'utf8');
    const [, example, shown] = readme.match(/```js\n([\s\S]*?)```\n\n```text\n([\s\S]*?)```/);
    const script = example.replace("from 'real6'", `from '${path.join(folder, 'src', 'real6.js')}'`);
    const output = execFileSync(process.execPath, ['--input-type=module', '-e', script]).toString();
    assert.equal(output, shown);
});
