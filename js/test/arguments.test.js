// Wrong arguments are clear errors, never a silent reinterpretation.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { format, fromDouble, parse, toDouble } from '../src/real6.js';

const one = Uint8Array.of(0x81, 0, 0, 0, 0, 0);

test('bytes come as a Uint8Array, an ArrayBuffer or a DataView, each read as its bytes', () => {
    const buffer = new ArrayBuffer(8);
    new Uint8Array(buffer).set(one, 2);
    assert.deepEqual(Array.from(toDouble(new DataView(buffer, 2, 6))), [1]);
    assert.deepEqual(Array.from(toDouble(buffer, { offset: 2 })), [1]);
    for (const wrong of [new Float64Array(6), new Uint16Array(6), [0x81, 0, 0, 0, 0, 0], '810000000000', null, undefined]) {
        assert.throws(() => toDouble(wrong), TypeError);
        assert.throws(() => format(wrong, 0, 3), TypeError);
    }
});

test('the layout takes non-negative integers, a stride of at least 1', () => {
    for (const layout of [{ offset: -1 }, { stride: 0 }, { count: -2 }]) assert.throws(() => toDouble(one, layout), RangeError);
    for (const layout of [{ offset: 1.5 }, { stride: '6' }, { count: 2n }, null]) assert.throws(() => toDouble(one, layout), TypeError);
});

test('fromDouble takes numbers only', () => {
    assert.throws(() => fromDouble([1, '2']), { name: 'TypeError', message: /value 1 must be a number/ });
    for (const wrong of [new BigInt64Array(1), new Int32Array(1), 1.5, 'abc', new Set([1])]) assert.throws(() => fromDouble(wrong), TypeError);
    assert.throws(() => fromDouble([1, 2], new Uint8Array(11)), RangeError);
    assert.deepEqual(fromDouble(Float32Array.of(1)), one);
});

test('format wants 16-bit integers for its field', () => {
    assert.throws(() => format(one, 1.5, 3), TypeError);
    assert.throws(() => format(one, 3, '3'), TypeError);
    assert.throws(() => format(one, 40000, 3), RangeError);
});

test('parse takes an array of strings, each one token', () => {
    assert.throws(() => parse('1.5'), TypeError);
    assert.throws(() => parse(['1', 2]), { name: 'TypeError', message: /string 1 must be a string/ });
    for (const [token, index] of [['', 0], ['1 2', 0], ['1'.repeat(65), 0], ['\u0100', 0]]) {
        assert.throws(() => parse([token]), (error) => error instanceof RangeError && error.index === index, token);
    }
    assert.throws(() => parse(['1', 'x']), (error) => error.index === 1);
});
