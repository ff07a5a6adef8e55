// Outputs that the caller gives: toDouble's out and fromDouble's target are
// written in place and the rest of them left as it was, and one that lies
// over the input's own memory still gets every value right.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fromDouble, toDouble } from '../src/real6.js';
import { doubleValues, realValues } from './values.js';

// More values than the module converts in one piece (65,536).
const many = 100000;

test('toDouble writes into out and gives it back', () => {
    const bytes = realValues(many);
    const out = new Float64Array(many + 2).fill(-7);
    assert.equal(toDouble(bytes, { out }), out);
    assert.deepEqual(out.subarray(0, many), toDouble(bytes));
    assert.deepEqual(Array.from(out.subarray(many)), [-7, -7]);

    const two = new Float64Array(3).fill(-7);
    toDouble(bytes, { offset: 18, stride: 12, count: 2, out: two });
    assert.deepEqual(Array.from(two), [...toDouble(bytes.subarray(18, 36), { stride: 12 }), -7]);
});

test('out is a Float64Array with room for every value', () => {
    const bytes = realValues(16);
    for (const wrong of [new Float32Array(16), new Uint8Array(128), Array(16).fill(0), new ArrayBuffer(128), null]) {
        assert.throws(() => toDouble(bytes, { out: wrong }), TypeError);
    }
    assert.throws(() => toDouble(bytes, { out: new Float64Array(15) }), {
        name: 'RangeError', message: 'real6: out holds 15 doubles, not the 16 of the values',
    });
    assert.equal(toDouble(bytes, { count: 1, out: new Float64Array(1) }).length, 1);
});

// Converted piece by piece straight into such an output, the first pieces'
// results would overwrite values that later pieces have still to read.
test('an output over the memory of its input gets every value right', () => {
    const bytes = realValues(many);
    const shared = new ArrayBuffer(many * 8);
    new Uint8Array(shared).set(bytes);
    assert.deepEqual(toDouble(shared, { count: many, out: new Float64Array(shared) }), toDouble(bytes));

    // The six-byte values end where the doubles end, so that they start
    // inside the first piece's doubles.
    const values = Float64Array.from(doubleValues(many));
    const expected = fromDouble(values);
    const target = new Uint8Array(values.buffer, 2 * many, 6 * many);
    assert.deepEqual(fromDouble(values, target), expected);
});
