// The package gives the bytes and texts the real6 tool gives for the same
// values: decode --as double, encode --from double, format and parse.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { format, fromDouble, parse, toDouble } from '../src/real6.js';
import { commands, real6, withFile } from './tool.js';
import { doubleValues, hex, realValues } from './values.js';

// More values than the module converts in one piece (65,536), so that the
// seams between pieces are held to the tool too.
const many = 150000;

test('toDouble gives the doubles of real6 decode --as double, exactly', () => {
    const bytes = realValues(many);
    const lines = withFile(bytes, (file) => real6(['decode', '--as', 'double', file])).output.toString().trim().split('\n');
    const doubles = toDouble(bytes);
    assert.equal(doubles.length, lines.length);
    doubles.forEach((value, i) => assert.ok(Object.is(value, Number(lines[i])), `value ${i}: ${value}, the tool ${lines[i]}`));
});

test('an offset, a stride and a count take the values real6 decode takes', () => {
    const bytes = realValues(many);
    const layouts = [{ offset: 1, stride: 7 }, { offset: 3, stride: 2, count: 40 }, { stride: 11 }, { offset: 5, count: 0 },
        { offset: 1, stride: 7, count: 128000 }, { offset: 2, stride: 3, count: 299000 }, { stride: 100003 }];
    for (const layout of layouts) {
        const options = ['--offset', String(layout.offset ?? 0), '--stride', String(layout.stride ?? 6)];
        if (layout.count !== undefined) options.push('--count', String(layout.count));
        const run = withFile(bytes, (file) => real6(['decode', '--as', 'double', ...options, file]));
        const lines = run.output.toString().split('\n').slice(0, -1);
        const doubles = run.status === 0 ? toDouble(bytes, layout) : null;
        if (doubles === null) {
            // The tool reports the value cut short; so does the package.
            assert.throws(() => toDouble(bytes, layout), RangeError);
            continue;
        }
        assert.deepEqual(Array.from(doubles), lines.map(Number), JSON.stringify(layout));
    }
});

test('a value cut short is an error at its byte, as in real6 decode', () => {
    const bytes = realValues(10).subarray(0, 58);
    const run = withFile(bytes, (file) => real6(['decode', file]));
    assert.equal(run.status, 1);
    assert.match(run.errors, /the value at byte 54 is cut short/);
    assert.throws(() => toDouble(bytes), { name: 'RangeError', message: /the value at byte 54 is cut short/ });
});

test('fromDouble writes the bytes of real6 encode --from double', () => {
    const values = doubleValues(many);
    const run = real6(['encode', '--from', 'double'], values.map(String).join('\n') + '\n');
    assert.equal(run.status, 0, run.errors);
    assert.equal(hex(fromDouble(values)), hex(run.output));
    assert.equal(hex(fromDouble(Float64Array.from(values))), hex(run.output));
});

test('a value without a six-byte real stops fromDouble where real6 encode stops', () => {
    for (const bad of [1e39, -Infinity, NaN, (2 - 2 ** -40) * 2 ** 126]) {
        const values = [1, 2.5, bad, 3];
        const run = real6(['encode', '--from', 'double'], values.map(String).join('\n') + '\n');
        assert.equal(run.status, 1, `${bad}`);
        const target = new Uint8Array(24).fill(0xee);
        assert.throws(() => fromDouble(values, target), (error) => error instanceof RangeError && error.index === 2);
        // The values before it written, nothing from it on.
        assert.equal(hex(target.subarray(0, 12)), hex(run.output));
        assert.ok(target.subarray(12).every((byte) => byte === 0xee));
    }
});

test('a value without a six-byte real in a later piece stops fromDouble at its index', () => {
    const values = Float64Array.from(doubleValues(many));
    values[100000] = Infinity;
    const target = new Uint8Array(many * 6).fill(0xee);
    assert.throws(() => fromDouble(values, target), (error) => error instanceof RangeError && error.index === 100000);
    assert.equal(hex(target.subarray(0, 600000)), hex(fromDouble(values.subarray(0, 100000))));
    assert.ok(target.subarray(600000).every((byte) => byte === 0xee));
});

test('format gives the fields of real6 format', () => {
    const bytes = realValues(400);
    const fields = [[0, 3], [3, 3], [20, 11], [0, 0], [25, -11], [8, -2], [0, -1], [-5, 2], [30, 40]];
    for (const [width, decimals] of fields) {
        const values = [];
        for (let i = 0; i < bytes.length; i += 6) values.push(`format ${hex(bytes.subarray(i, i + 6))} ${width} ${decimals}`);
        assert.deepEqual(format(bytes, width, decimals), commands(values), `width ${width}, decimals ${decimals}`);
    }
});

test('parse reads each token as real6 parse does', () => {
    const tokens = ['1.5', '-0.1', '56', '1E38', '1.7014118346E38', '1.8E38', '2.9E-39', '1E-40', '$1F', '.5', '5.',
        '1e+3', '-0', '+7', 'abc', '1e', '1.2.3', '123456789012345678901234567890', '9'.repeat(64)];
    const answers = commands(tokens.map((token) => `parse ${token}`));
    tokens.forEach((token, i) => {
        if (answers[i] === 'invalid') {
            assert.throws(() => parse([token]), { name: 'RangeError' }, token);
        } else {
            assert.equal(hex(parse([token])), answers[i], token);
        }
    });
});
