// A data file of six-byte reals, read as `real6 decode` reads one: six
// bytes from `offset`, then six every `stride` bytes, until `count` values
// or the end of the file. The file is never read whole: each request
// reads the slice that holds the values it asks for.

import { toDouble, format } from 'real6';
import { shortestText } from './shortest_double.js';

export const valueBytes = 6;

// The values a layout takes from a file of `size` bytes: how many are
// whole, and the value that the end cuts short, if any, with the words
// real6 decode uses for it.
export function layoutOf(size, { offset, stride, count }) {
    const available = size > offset ? Math.floor((size - offset - 1) / stride) + 1 : 0;
    const taken = Math.min(count ?? Infinity, available);
    let whole = taken;
    let cutShort = null;
    if (taken > 0) {
        const last = offset + (taken - 1) * stride;
        if (last + valueBytes > size) {
            whole = taken - 1;
            const present = size - last;
            cutShort = { at: last, present, message: `the value at byte ${last} is cut short: the input ends after ${present} of its 6 bytes` };
        }
    }
    return { offset, stride, count: whole, cutShort };
}

export function valueStart(layout, index) {
    return layout.offset + index * layout.stride;
}

// The six bytes of values first .. first + n - 1, packed: one slice of the
// file when their span is small, else one slice each.
const spanLimit = 1 << 23;
export async function readValueBytes(file, layout, first, n) {
    if (n === 0) return new Uint8Array(0);
    const packed = new Uint8Array(n * valueBytes);
    const start = valueStart(layout, first);
    if ((n - 1) * layout.stride + valueBytes <= spanLimit) {
        const span = new Uint8Array(await file.slice(start, valueStart(layout, first + n - 1) + valueBytes).arrayBuffer());
        if (layout.stride === valueBytes) return span;
        for (let i = 0; i < n; ++i) packed.set(span.subarray(i * layout.stride, i * layout.stride + valueBytes), i * valueBytes);
    } else {
        const pieces = await Promise.all(
            Array.from({ length: n }, (_, i) =>
                file.slice(valueStart(layout, first + i), valueStart(layout, first + i) + valueBytes).arrayBuffer()));
        pieces.forEach((piece, i) => packed.set(new Uint8Array(piece), i * valueBytes));
    }
    return packed;
}

const hexDigits = '0123456789ABCDEF';

function hexOf(bytes) {
    let text = '';
    for (const byte of bytes) text += hexDigits[byte >> 4] + hexDigits[byte & 15];
    return text;
}

// The rows of the table for values first .. first + n - 1: each value's
// index, byte offset, 12 hexadecimal digits, the run time's text (its
// widest exponent form, as real6 decode --as text writes it) and the
// double.
export async function readRows(file, layout, first, n) {
    const packed = await readValueBytes(file, layout, first, n);
    const doubles = toDouble(packed);
    const texts = format(packed, 17, -11);
    return Array.from({ length: n }, (_, i) => ({
        index: first + i,
        offset: valueStart(layout, first + i),
        hex: hexOf(packed.subarray(i * valueBytes, (i + 1) * valueBytes)),
        text: texts[i],
        double: shortestText(doubles[i]),
        value: doubles[i],
    }));
}

// The doubles of a run of values, one slice of the file at a time, handed
// to `take(doubles, first)`; a slice spans about `sliceBytes` bytes, read
// at once, and its doubles go into the same array every time.
export async function forEachSlice(file, layout, first, n, take, sliceBytes = 1 << 20) {
    const perSlice = Math.max(1, Math.floor(sliceBytes / Math.max(layout.stride, valueBytes)));
    const doubles = new Float64Array(Math.min(perSlice, n));
    for (let done = 0; done < n; done += perSlice) {
        const piece = Math.min(perSlice, n - done);
        const start = valueStart(layout, first + done);
        const span = await file.slice(start, start + (piece - 1) * layout.stride + valueBytes).arrayBuffer();
        toDouble(span, { stride: layout.stride, count: piece, out: doubles });
        if ((await take(doubles.subarray(0, piece), first + done)) === false) return false;
    }
    return true;
}

// The CSV of the values: one double a line, ended by LF, as
// `real6 decode --as double` writes them. Made one slice at a time into
// blobs, which the browser keeps out of the page's memory, then joined.
export async function csvOf(file, layout, progress = () => {}) {
    const parts = [];
    const encoder = new TextEncoder();
    await forEachSlice(file, layout, 0, layout.count, (doubles, first) => {
        let text = '';
        for (const x of doubles) text += shortestText(x) + '\n';
        parts.push(new Blob([encoder.encode(text)]));
        progress(first + doubles.length, layout.count);
    });
    return new Blob(parts, { type: 'text/csv' });
}
