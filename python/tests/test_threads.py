"""Each function while other threads write the same input and output
arrays, as numpy lets them while a call runs without the GIL: the result
may mix old and new values, element by element, but nothing is written
outside the call's own memory, nothing is returned that the call did not
write, and what a call raises is decided by what its own loop read.

The values that the threads write differ from the ones they replace in one
byte, or in one character of a str, so that an element is never read half
old and half new, and each element of a result is either what its old
value gives or what its new one gives: anything else is a fault."""

import sys
import threading
import time

import numpy
import pytest

import real6
from conftest import UNDER_VALGRIND

# Each case calls for at least this long, and until it has made enough
# calls (a few hundred, among them calls that met the writer's value); at
# most for LIMIT, where a slow run ends with fewer.
SECONDS, LIMIT = 1.0, 60.0

# valgrind runs one thread at a time, so the interleavings looked for here
# do not happen under it, and a call that hands the GIL back and forth
# takes minutes there; the sanitizer build runs these tests with the
# threads truly side by side.
pytestmark = pytest.mark.skipif(UNDER_VALGRIND, reason="valgrind runs one thread at a time")


@pytest.fixture(autouse=True)
def frequent_switches():
    # The writer holds the GIL between a call's loops; switching often
    # lets the call's own steps between them meet the writer's changes.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-5)
    yield
    sys.setswitchinterval(interval)


def while_written(writes, call, enough=lambda calls: calls >= 300):
    """Calls call() again and again while one thread per entry of `writes`
    (target, index, values) writes each of `values` in turn into
    target[index]: for SECONDS, and then until enough(calls), which must
    hold unless the calls took LIMIT."""
    stop = threading.Event()

    def write(target, index, values):
        while not stop.is_set():
            for value in values:
                target[index] = value

    threads = [threading.Thread(target=write, args=entry) for entry in writes]
    for thread in threads:
        thread.start()
    calls = 0
    try:
        start = time.monotonic()
        while True:
            elapsed = time.monotonic() - start
            if elapsed >= LIMIT or (elapsed >= SECONDS and enough(calls)):
                break
            call()
            calls += 1
    finally:
        stop.set()
        for thread in threads:
            thread.join()
    assert enough(calls) or elapsed >= LIMIT, f"{calls} calls in {elapsed:.1f} s are too few"


def six_byte(hex_text):
    return numpy.frombuffer(bytes.fromhex(hex_text), real6.dtype)[0]


# The smallest six-byte real and one of the largest: one byte apart, and
# the second's field in the fixed form is 37 characters longer.
SMALL, LARGE = six_byte("010000000000"), six_byte("FF0000000000")
CHANGED = [1, 500, 999]  # elements the writer changes, the last one among them


def test_format_while_the_values_change():
    values = numpy.full(1000, SMALL)
    fields = real6.format(numpy.array([SMALL, LARGE]), 0, 11).tolist()
    small_fields = numpy.full(1000, fields[0])

    def check():
        texts = real6.format(values, 0, 11)
        assert texts.shape == (1000,)
        unchanged = numpy.ones(1000, bool)
        unchanged[CHANGED] = False
        assert (texts[unchanged] == small_fields[unchanged]).all()
        assert set(texts[CHANGED].tolist()) <= set(fields)

    writes = [(values, index, (LARGE, SMALL)) for index in CHANGED]
    while_written(writes, check)


def test_to_double_while_the_values_change():
    values = numpy.full(1000, SMALL)
    doubles = set(real6.to_double(numpy.array([SMALL, LARGE])).tolist())

    def check():
        result = real6.to_double(values)
        assert (numpy.delete(result, CHANGED) == 2.0**-128).all()
        assert set(result[CHANGED].tolist()) <= doubles

    writes = [(values, index, (LARGE, SMALL)) for index in CHANGED]
    while_written(writes, check)


def test_from_double_while_a_number_turns_infinite():
    # 1.0 and infinity differ in one byte. A call either converts every
    # number, or raises at the first infinity that its loop met, names
    # that infinity, and has written every value before it and none from it.
    numbers = numpy.ones(1000)
    one = real6.from_double(1.0).tobytes()
    out = numpy.zeros(1000, real6.dtype)
    raised = []

    def check():
        out[:] = six_byte("ABABABABABAB")
        try:
            result = real6.from_double(numbers, out=out)
        except ValueError as error:
            assert error.index in CHANGED and str(error).startswith(
                f"from_double: the value at index {error.index}, inf, is not finite"), str(error)
            assert out[:error.index].tobytes() == one * error.index
            assert out[error.index:].tobytes() == bytes.fromhex("ABABABABABAB") * (1000 - error.index)
            raised.append(error.index)
        else:
            assert result is out and out.tobytes() == one * 1000
        values, mask = real6.from_double(numbers, errors="mask")
        assert numpy.array_equal(mask, numpy.isin(numpy.arange(1000), CHANGED) & mask)
        assert values[~mask].tobytes() == one * int((~mask).sum())
        assert values[mask].tobytes() == bytes(6 * int(mask.sum()))

    writes = [(numbers, index, (numpy.inf, 1.0)) for index in CHANGED]
    while_written(writes, check, lambda calls: calls >= 300 and len(raised) >= 10)
    assert len(raised) >= 10, "too few calls met an infinity"


def test_from_double_while_another_thread_writes_its_out():
    # Each element of out ends as this call wrote it or as the other
    # thread did; the rest of the records stay as they were.
    records = numpy.zeros(1000, [("id", "<i4"), ("price", real6.dtype), ("flag", "u1")])
    records["id"] = numpy.arange(1000)
    records["flag"] = 7
    numbers = numpy.full(1000, 1.0)
    one, two = six_byte("810000000000"), six_byte("820000000000")

    def check():
        field = records["price"]
        assert real6.from_double(numbers, out=field) is field
        written = field[CHANGED]
        assert numpy.array_equal(numpy.delete(field, CHANGED), numpy.full(997, one))
        assert all(value in (one, two) for value in written)
        assert records["id"].tolist() == list(range(1000)) and (records["flag"] == 7).all()

    price = records["price"]
    writes = [(price, index, (two,)) for index in CHANGED]
    while_written(writes, check)


def test_parse_while_a_text_changes():
    # "15" and "1x" differ in one character. A call reads every text, or
    # raises at the first "1x" that its loop read, and names it as read.
    texts = numpy.full(1000, "15")
    fifteen = real6.parse("15").tobytes()
    raised = []

    def check():
        try:
            values = real6.parse(texts)
        except ValueError as error:
            assert error.index in CHANGED and str(error).startswith(
                f"parse: the text at index {error.index}, '1x', is not a number"), str(error)
            raised.append(error.index)
        else:
            assert values.tobytes() == fifteen * 1000
        values, invalid = real6.parse(texts, errors="mask")
        assert not invalid[numpy.delete(numpy.arange(1000), CHANGED)].any()
        assert values[~invalid].tobytes() == fifteen * int((~invalid).sum())

    writes = [(texts, index, ("1x", "15")) for index in CHANGED]
    while_written(writes, check, lambda calls: calls >= 300 and len(raised) >= 10)
    assert len(raised) >= 10, "too few calls met the changed text"
