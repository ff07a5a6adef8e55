// Six-byte reals (Real6) for JavaScript: see README.md.

/** Bytes of six-byte values: the bytes of the view, never its elements reinterpreted. */
export type Real6Bytes = Uint8Array | ArrayBuffer | DataView;

/** Which values to take, as `real6 decode` takes them. */
export interface Layout {
    /** The byte of the first value; default 0. */
    offset?: number;
    /** Bytes from one value to the next, 1 or more (below 6 they overlap); default 6. */
    stride?: number;
    /** At most this many values; default as many as the bytes hold. */
    count?: number;
}

/** Which values to take, and where to put their doubles. */
export interface ToDoubleOptions extends Layout {
    /**
     * The doubles go into this array from its start, which is the result;
     * it must have room for every value. The rest of it is left as it was.
     */
    out?: Float64Array;
}

/** A RangeError that names the element it is about. */
export interface Real6RangeError extends RangeError {
    index: number;
}

/**
 * Each value as a double, exactly (every six-byte real is a double; a zero
 * is +0 whatever its other bytes hold), in a new array or in `out`. A
 * value cut short by the end of the bytes, or an `out` too short, is a
 * RangeError; wrong arguments are TypeErrors.
 */
export function toDouble(bytes: Real6Bytes, options?: ToDoubleOptions): Float64Array;

/**
 * Each number as the nearest six-byte real, a tie away from zero, as the
 * run time rounds; six bytes a value, into `target` when given. A number
 * that is not finite or lies beyond the largest six-byte real is a
 * RangeError naming its index: the values before it are written to
 * `target`, nothing from it on.
 */
export function fromDouble(values: ArrayLike<number> & (number[] | Float64Array | Float32Array), target?: Real6Bytes): Uint8Array;

/**
 * Each value as the run time writes it in a field of `width` with
 * `decimals` decimals (a negative number of decimals: the exponent form),
 * both 16-bit integers.
 */
export function format(bytes: Real6Bytes, width: number, decimals: number): string[];

/**
 * Each string read as the run time reads a token (1 to 64 bytes above
 * 0x20, one character a byte), six bytes a value. A string that is no such
 * token or no number is a RangeError naming its index.
 */
export function parse(strings: string[]): Uint8Array;
