"""Six-byte reals in numpy arrays, converted exactly.

Data files that hold six-byte reals store each as an exponent byte (0
means zero), a 39-bit fraction from its least significant byte to its
most, and the sign in the top bit of the last byte. This module converts
them with the console run time's own conversions, the ones `real6 decode` and
`real6 encode` use, so that every value comes out with the same bits:

    records = numpy.fromfile("prices.dat", numpy.dtype([("id", "<i4"), ("price", real6.dtype)]))
    prices = real6.to_double(records["price"])          # float64, exact
    real6.from_double(prices * 1.1, out=records["price"])  # rounded as the run time rounds

to_double and from_double read their input in place, whatever its
strides, and write one new array or `out`; format and parse give the run
time's text forms. None of them loops in Python, and they release the GIL
while they work.
"""

from real6._real6 import dtype, format, from_double, parse, to_double

__all__ = ["dtype", "format", "from_double", "parse", "to_double"]
