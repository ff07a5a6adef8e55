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

import sys as _sys

from real6._build import interpreter as _interpreter
from real6._build import version as __version__

# The extension is built for one Python and loads that Python's numpy: in
# another, a failed import names the cause, not only "initialization
# failed".
try:
    import numpy as _numpy  # noqa: F401 (the extension needs it loaded)
except ImportError as _error:
    _debian = " (Debian's python3-numpy)" if _interpreter == "/usr/bin/python3" else ""
    raise ImportError(f"real6 needs numpy, which this Python ({_sys.executable}) cannot import: "
                      f"the module is built for {_interpreter} and the numpy it imports{_debian}") from _error
try:
    from real6._real6 import dtype, format, from_double, parse, to_double
except ImportError as _error:
    raise ImportError(f"real6's extension does not load in this Python ({_sys.executable}, version "
                      f"{_sys.version_info.major}.{_sys.version_info.minor}): it is built for {_interpreter}: "
                      f"{_error}") from _error

__all__ = ["dtype", "format", "from_double", "parse", "to_double"]
