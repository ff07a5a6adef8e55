// Six-byte values and doubles for the agreement tests: the edges by hand,
// then draws from a fixed seed, so that every run checks the same values.

// A small generator with a fixed seed (xorshift32).
export function generator(seed) {
    let state = seed >>> 0 || 1;
    return () => {
        state ^= state << 13;
        state >>>= 0;
        state ^= state >>> 17;
        state ^= state << 5;
        state >>>= 0;
        return state;
    };
}

export function hex(bytes) {
    return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0').toUpperCase()).join('');
}

// The edges: zero with stray bits and a sign, the least and the largest
// magnitudes, one and its neighbours, every exponent's ends.
const edges = [
    '000000000000', '00FFFFFFFFFF', '000000000080', '810000000000', '810000000080', '810100000000',
    'FFFFFFFFFF7F', 'FFFFFFFFFFFF', '010000000000', '010000000080', '80FFFFFFFF7F', '800000000000',
    '7F0000000000', 'A00000000040', '5A0000000000', 'FE0000000000',
];

export function realValues(count, seed = 7) {
    const next = generator(seed);
    const values = edges.map((text) => Uint8Array.from(text.match(/../g), (pair) => parseInt(pair, 16)));
    while (values.length < count) values.push(Uint8Array.from({ length: 6 }, () => next() & 0xff));
    const bytes = new Uint8Array(values.length * 6);
    values.forEach((value, i) => bytes.set(value, i * 6));
    return bytes;
}

// Doubles near the edges of rounding and of the range: ties between two
// Real6 values and their neighbours (the 40-bit significand's half-way
// point, one ulp of the double either side), the largest Real6 and the
// first double beyond, the smallest and below it, then random magnitudes.
export function doubleValues(count, seed = 11) {
    const next = generator(seed);
    const largest = (2 - 2 ** -39) * 2 ** 126;
    const values = [
        0, -0, 1, -1, 0.1, -0.1, 1 + 2 ** -40, 1 + 2 ** -40 + 2 ** -52, 1 + 2 ** -40 - 2 ** -52, 1 + 3 * 2 ** -40,
        -(1 + 2 ** -40), 2 ** -128, 2 ** -129, 2 ** -129 * 1.5, 2 ** -130, 5e-324, 2.2250738585072014e-308,
        largest, -largest, largest + 2 ** 86 - 2 ** 74, 56, 1e38, 1.7e38, -1.7e38, 123456789.123, 2 ** 31,
    ];
    while (values.length < count) {
        const mantissa = 1 + next() / 2 ** 32 + next() / 2 ** 64;
        const exponent = (next() % 250) - 128;
        values.push((next() & 1 ? -1 : 1) * mantissa * 2 ** exponent);
    }
    return values;
}
