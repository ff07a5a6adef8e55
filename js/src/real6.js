// Six-byte reals (Real6) for JavaScript: to doubles exactly, from doubles
// rounded as the run time rounds, and to and from the run time's texts,
// each by the run time's own routines compiled to WebAssembly (real6.wasm
// beside this file, built from wasm/conversions.cpp). The same module
// works unchanged in Node and in browsers; it loads real6.wasm once, when
// it is imported.

const source = new URL('./real6.wasm', import.meta.url);

async function instantiate() {
    if (source.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return (await WebAssembly.instantiate(await readFile(source))).instance;
    }
    const response = await fetch(source);
    if (!response.ok) throw new Error(`real6: cannot load ${source}: ${response.status} ${response.statusText}`);
    return (await WebAssembly.instantiate(await response.arrayBuffer())).instance;
}

const wasm = (await instantiate()).exports;
// The module's memory never grows (it allocates nothing), so these views
// stay valid.
const capacity = wasm.capacity();
const exchangeDoubles = new Float64Array(wasm.memory.buffer, wasm.doubles(), capacity);
const exchangeBytes = new Uint8Array(wasm.memory.buffer, wasm.bytes(), capacity * 6);

const tokenCapacity = 64;
const failures = ['', 'is beyond the largest six-byte real', 'is not finite'];

// ---- Checking the arguments ----

function describe(value) {
    if (value === null) return 'null';
    if (typeof value === 'object') return value.constructor?.name ?? 'an object';
    return typeof value;
}

// A Uint8Array over the bytes of a Uint8Array, an ArrayBuffer or a
// DataView; anything else (another typed array among them, whose elements
// are not bytes) is refused, never reinterpreted.
function bytesOf(bytes, name) {
    if (bytes instanceof Uint8Array) return bytes;
    if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
    if (bytes instanceof DataView) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    throw new TypeError(`real6: ${name} must be a Uint8Array, an ArrayBuffer or a DataView, not ${describe(bytes)}`);
}

function integerOption(value, name, least, fallback) {
    if (value === undefined) return fallback;
    if (typeof value !== 'number' || !Number.isSafeInteger(value)) {
        throw new TypeError(`real6: ${name} must be an integer, not ${describe(value)} ${String(value)}`);
    }
    if (value < least) throw new RangeError(`real6: ${name} must be ${least} or more, not ${value}`);
    return value;
}

function fieldSize(value, name) {
    if (typeof value !== 'number' || !Number.isInteger(value)) {
        throw new TypeError(`real6: ${name} must be an integer, not ${describe(value)} ${String(value)}`);
    }
    if (value < -32768 || value > 32767) throw new RangeError(`real6: ${name} ${value} is outside the 16-bit range`);
    return value;
}

// The start of each value, as real6 decode takes them: six bytes from
// `offset`, then six every `stride` bytes, until `count` values or the end
// of the bytes. A value that the end cuts short is an error; an end where
// a value would begin is not.
function layoutOf(view, options) {
    if (options === null || typeof options !== 'object') {
        throw new TypeError(`real6: the options must be an object, not ${describe(options)}`);
    }
    const offset = integerOption(options.offset, 'offset', 0, 0);
    const stride = integerOption(options.stride, 'stride', 1, 6);
    const wanted = integerOption(options.count, 'count', 0, Infinity);
    const available = view.length > offset ? Math.floor((view.length - offset - 1) / stride) + 1 : 0;
    const count = Math.min(wanted, available);
    if (count > 0) {
        const last = offset + (count - 1) * stride;
        if (last + 6 > view.length) {
            throw new RangeError(
                `real6: the value at byte ${last} is cut short: the bytes end after ${view.length - last} of its 6`);
        }
    }
    return { offset, stride, count };
}

// How many values from a start fit into the exchange's bytes as they lie,
// `stride` bytes apart: the bytes are copied in as one block and the module
// steps through them.
function valuesPerPiece(stride) {
    return Math.min(capacity, Math.floor((capacity * 6 - 6) / stride) + 1);
}

// The bytes to read from while writing `output`: a copy of them when the
// two share memory, where a piece written would overwrite values not yet
// read.
function apart(input, output) {
    if (input.buffer !== output.buffer) return input;
    const overlap = input.byteOffset < output.byteOffset + output.byteLength &&
        output.byteOffset < input.byteOffset + input.byteLength;
    return overlap ? input.slice() : input;
}

function doublesOut(out, count) {
    if (out === undefined) return new Float64Array(count);
    if (!(out instanceof Float64Array)) throw new TypeError(`real6: out must be a Float64Array, not ${describe(out)}`);
    if (out.length < count) throw new RangeError(`real6: out holds ${out.length} doubles, not the ${count} of the values`);
    return out;
}

// ---- The conversions ----

export function toDouble(bytes, options = {}) {
    const view = bytesOf(bytes, 'bytes');
    const { offset, stride, count } = layoutOf(view, options);
    const result = doublesOut(options.out, count);
    const input = apart(view, result);
    const piece = valuesPerPiece(stride);
    for (let done = 0; done < count; done += piece) {
        const values = Math.min(piece, count - done);
        const start = offset + done * stride;
        exchangeBytes.set(input.subarray(start, start + (values - 1) * stride + 6));
        wasm.to_double(values, stride);
        result.set(exchangeDoubles.subarray(0, values), done);
    }
    return result;
}

function doublesOf(values) {
    if (values instanceof Float64Array || values instanceof Float32Array) return values;
    if (!Array.isArray(values)) {
        throw new TypeError(`real6: values must be an Array of numbers, a Float64Array or a Float32Array, not ${describe(values)}`);
    }
    for (let i = 0; i < values.length; ++i) {
        if (typeof values[i] !== 'number') {
            throw new TypeError(`real6: value ${i} must be a number, not ${describe(values[i])}`);
        }
    }
    return values;
}

export function fromDouble(values, target) {
    let numbers = doublesOf(values);
    const count = numbers.length;
    let out;
    if (target === undefined) {
        out = new Uint8Array(count * 6);
    } else {
        out = bytesOf(target, 'target');
        if (out.length < count * 6) {
            throw new RangeError(`real6: the target holds ${out.length} bytes, not the ${count * 6} of ${count} values`);
        }
        if (!Array.isArray(numbers)) numbers = apart(numbers, out);
    }
    for (let done = 0; done < count; done += capacity) {
        const piece = Math.min(capacity, count - done);
        if (Array.isArray(numbers)) {
            for (let i = 0; i < piece; ++i) exchangeDoubles[i] = numbers[done + i];
        } else {
            exchangeDoubles.set(numbers.subarray(done, done + piece));
        }
        const converted = wasm.from_double(piece);
        out.set(exchangeBytes.subarray(0, converted * 6), done * 6);
        if (converted < piece) {
            const index = done + converted;
            const error = new RangeError(`real6: value ${index} (${numbers[index]}) ${failures[exchangeBytes[converted * 6]]}`);
            error.index = index;
            throw error;
        }
    }
    return out;
}

export function format(bytes, width, decimals) {
    const view = bytesOf(bytes, 'bytes');
    const fieldWidth = fieldSize(width, 'width');
    const fieldDecimals = fieldSize(decimals, 'decimals');
    const { offset, count } = layoutOf(view, {});
    const texts = new Array(count);
    const decoder = new TextDecoder('latin1');
    for (let i = 0; i < count; ++i) {
        exchangeBytes.set(view.subarray(offset + i * 6, offset + i * 6 + 6));
        const field = wasm.format(fieldWidth, fieldDecimals);
        const blanks = Math.floor(field / 256);
        texts[i] = ' '.repeat(blanks) + decoder.decode(exchangeBytes.subarray(8, 8 + (field % 256)));
    }
    return texts;
}

export function parse(strings) {
    if (!Array.isArray(strings)) {
        throw new TypeError(`real6: strings must be an Array of strings, not ${describe(strings)}`);
    }
    const out = new Uint8Array(strings.length * 6);
    for (let i = 0; i < strings.length; ++i) {
        const text = strings[i];
        if (typeof text !== 'string') throw new TypeError(`real6: string ${i} must be a string, not ${describe(text)}`);
        // A token as the run time reads one: 1 to 64 bytes above 0x20.
        let token = text.length > 0 && text.length <= tokenCapacity;
        for (let k = 0; token && k < text.length; ++k) {
            const code = text.charCodeAt(k);
            token = code > 0x20 && code <= 0xff;
            exchangeBytes[k] = code;
        }
        if (!token) {
            const error = new RangeError(`real6: string ${i} ${JSON.stringify(text)} is not a token of 1 to 64 bytes above 0x20`);
            error.index = i;
            throw error;
        }
        if (wasm.parse(text.length) === 0) {
            const error = new RangeError(`real6: string ${i} ${JSON.stringify(text)} is not a number`);
            error.index = i;
            throw error;
        }
        out.set(exchangeBytes.subarray(64, 70), i * 6);
    }
    return out;
}
