"""The module on the arrays and buffers that data files become: the same
values through every layout, read-only inputs, outputs written in place,
wrong inputs refused, errors that name the index, and no copies."""

import array
import ast
import mmap
import pathlib
import pydoc
import re
import subprocess
import sys
import threading
import time
import tracemalloc

import hypothesis
import hypothesis.strategies as st
import numpy
import pytest

import real6
from conftest import UNDER_VALGRIND, as_bits, canonical_values

VALUES = canonical_values(600, 5)


def reference():
    return real6.to_double(VALUES.tobytes())


def layouts():
    """The same 600 values in each layout that to_double reads, with the
    order in which it gives them."""
    flat = numpy.ascontiguousarray(VALUES)
    records = numpy.zeros(600, [("id", "<i4"), ("price", real6.dtype), ("volume", "<f8")])
    records["price"] = flat.view(real6.dtype)[:, 0]
    wide = numpy.zeros((600, 12), numpy.uint8)
    wide[:, ::2] = flat
    read_only = flat.view(real6.dtype)[:, 0].copy()
    read_only.setflags(write=False)
    grid = flat.view(real6.dtype).reshape(20, 30)
    order = numpy.arange(600)
    return [
        ("V6", flat.view(real6.dtype)[:, 0], order),
        ("S6", flat.view("S6")[:, 0], order),
        ("uint8 (n, 6)", flat, order),
        ("structured field", records["price"], order),
        ("reversed field", records["price"][::-1], order[::-1]),
        ("every third field", records["price"][1::3], order[1::3]),
        ("transposed grid", grid.T, order.reshape(20, 30).T),
        ("uint8 with strided last axis", wide[:, ::2], order),
        ("read-only array", read_only, order),
        ("bytes", flat.tobytes(), order),
        ("bytearray", bytearray(flat.tobytes()), order),
        ("memoryview", memoryview(flat.tobytes()), order),
        ("read-only memoryview", memoryview(flat.tobytes()).toreadonly(), order),
    ]


@pytest.mark.parametrize("name, values, order", layouts(), ids=[layout[0] for layout in layouts()])
def test_every_layout_reads_the_same_values(name, values, order):
    doubles = real6.to_double(values)
    assert doubles.dtype == numpy.float64
    assert doubles.shape == order.shape
    assert numpy.array_equal(as_bits(doubles), as_bits(reference()[order]))


def test_mmap_of_a_file_reads_in_place(tmp_path):
    path = tmp_path / "values.dat"
    path.write_bytes(VALUES.tobytes())
    with open(path, "rb") as file, mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ) as mapped:
        assert numpy.array_equal(as_bits(real6.to_double(mapped)), as_bits(reference()))
    records = numpy.memmap(path, real6.dtype, mode="r")
    assert numpy.array_equal(as_bits(real6.to_double(records[::2])), as_bits(reference()[::2]))


@hypothesis.given(st.binary(min_size=6, max_size=6))
def test_every_value_comes_back_with_its_bytes(value):
    # A zero is any value with exponent byte 0, and comes back all zeros.
    expected = value if value[0] != 0 else bytes(6)
    assert real6.from_double(real6.to_double(value)).tobytes() == expected
    assert real6.parse(real6.format(value)).shape == (1,)


def test_a_million_values_come_back_with_their_bytes():
    values = canonical_values(1_000_000, 6)
    assert real6.from_double(real6.to_double(values)).tobytes() == values.tobytes()


def test_a_record_file_written_back_is_unchanged(tmp_path):
    dtype = numpy.dtype([("id", "<i4"), ("price", real6.dtype), ("weight", real6.dtype), ("flag", "u1")])
    records = numpy.zeros(5000, dtype)
    records["id"] = numpy.arange(5000)
    records["price"] = canonical_values(5000, 7).view(real6.dtype)[:, 0]
    records["weight"] = canonical_values(5000, 8).view(real6.dtype)[:, 0]
    records["flag"] = 7
    path = tmp_path / "records.dat"
    records.tofile(path)
    original = path.read_bytes()
    read = numpy.fromfile(path, dtype)
    prices, weights = real6.to_double(read["price"]), real6.to_double(read["weight"])
    read["price"] = bytes(6)
    assert real6.from_double(prices, out=read["price"]) is not None
    real6.from_double(weights, out=read["weight"])
    read.tofile(path)
    assert path.read_bytes() == original


def test_out_is_written_in_place_and_returned():
    records = numpy.zeros(4, [("id", "<i4"), ("price", real6.dtype), ("note", "S3")])
    records["id"] = [1, 2, 3, 4]
    records["note"] = b"abc"
    singles = numpy.zeros(4, [("n", "<i2"), ("x", "<f4")])
    singles["x"] = [2.5, -1.0, 3.0, 10.0]
    field = records["price"]
    assert real6.from_double(singles["x"], out=field) is field
    assert records["price"].tobytes().hex() == "820000000020" "810000000080" "820000000040" "840000000020"
    assert records["id"].tolist() == [1, 2, 3, 4] and records["note"].tolist() == [b"abc"] * 4
    # a bytearray and a uint8 array whose last axis is 6
    buffer = bytearray(12)
    assert real6.from_double([1.0, 2.0], out=buffer) is buffer
    assert bytes(buffer).hex() == "810000000000" "820000000000"
    grid = numpy.zeros((2, 6), numpy.uint8)
    real6.from_double(numpy.array([3.0, 10.0]), out=grid)
    assert grid.tobytes().hex() == "820000000040" "840000000020"


def test_an_out_over_the_input_gives_what_a_copy_would():
    memory = numpy.zeros(80, numpy.uint8)
    numbers = memory.view(numpy.float64)
    numbers[:] = numpy.arange(10) * 1.5 - 4
    expected = real6.from_double(numbers.copy()).tobytes()
    real6.from_double(numbers, out=memory[:60].reshape(10, 6))
    assert memory[:60].tobytes() == expected


def test_numbers_of_every_accepted_type():
    expected = real6.from_double(numpy.array([-3.0, 0.0, 100.0])).tobytes()
    for dtype in ["<f8", ">f8", "<f4", ">f4", "f2", "i1", "i2", "i4", "i8", ">i4"]:
        assert real6.from_double(numpy.array([-3, 0, 100], dtype)).tobytes() == expected, dtype
    assert real6.from_double(numpy.array([0, 100, 255], "u1")).tobytes() == real6.from_double([0.0, 100.0, 255.0]).tobytes()
    assert real6.from_double(numpy.array([2**63], "u8")).tobytes() == real6.from_double([2.0**63]).tobytes()
    assert real6.from_double(2.5).shape == () and real6.from_double(2.5).tobytes().hex() == "820000000020"


NOT_SIX_BYTE_VALUES = [
    numpy.zeros(3),                                             # float64
    numpy.zeros((3, 6), numpy.int8),                            # signed bytes
    numpy.zeros((3, 5), numpy.uint8),                           # last axis 5
    numpy.zeros(12, numpy.uint8),                               # an array's last axis is 12, not two values
    numpy.zeros((6, 3), numpy.uint8),                           # first axis 6
    numpy.zeros(3, "V8"),
    numpy.zeros(3, [("a", "<i2"), ("b", "<i4")]),               # six bytes, but fields
    numpy.zeros(3, "S5"),
    numpy.zeros(3, "U6"),
    numpy.array([b"123456", None], object),
    b"1234567",                                                 # not a multiple of 6
    [b"\x81\0\0\0\0\0"],
    3.0,
    "810000000000",
]


@pytest.mark.parametrize("values", NOT_SIX_BYTE_VALUES, ids=range(len(NOT_SIX_BYTE_VALUES)))
@pytest.mark.parametrize("function", [real6.to_double, real6.format, lambda a: real6.from_double([0.0], out=a)],
                         ids=["to_double", "format", "from_double out"])
def test_wrong_shapes_and_types_are_a_type_error(function, values):
    with pytest.raises(TypeError, match="expected six-byte values|does not hold six-byte values"):
        function(values)


@pytest.mark.parametrize("numbers", [numpy.zeros(2, complex), numpy.zeros(2, numpy.longdouble), numpy.array(["1.5"]),
                                     numpy.array([1.5, None], object), numpy.zeros(2, bool), "1.5"])
def test_numbers_of_other_types_are_a_type_error(numbers):
    with pytest.raises(TypeError, match="from_double: expected an array of floating-point numbers or integers"):
        real6.from_double(numbers)


def test_wrong_outputs_and_arguments():
    for function in (real6.to_double, real6.format):
        with pytest.raises(TypeError, match="expected six-byte values.*; got NoneType"):
            function(None)
    with pytest.raises(TypeError, match=r"out holds values of shape \(3,\), the input has shape \(2,\)"):
        real6.from_double([1.0, 2.0], out=numpy.zeros(3, real6.dtype))
    with pytest.raises(TypeError, match="expected six-byte values"):
        real6.from_double([1.0, 2.0], out=numpy.zeros(2))
    read_only = numpy.zeros(2, real6.dtype)
    read_only.setflags(write=False)
    for out in (read_only, bytes(12)):
        with pytest.raises(ValueError, match="the output is read-only"):
            real6.from_double([1.0, 2.0], out=out)
    with pytest.raises(ValueError, match="errors must be 'raise' or 'mask', not 'ignore'"):
        real6.from_double([1.0], errors="ignore")
    with pytest.raises(ValueError, match="width must lie between -32768 and 32767"):
        real6.format(bytes(6), width=40000)
    with pytest.raises(TypeError, match="parse: expected str or bytes texts"):
        real6.parse([1.5])


@pytest.mark.parametrize("bad, error, text", [
    (numpy.inf, ValueError, "inf, is not finite"),
    (-numpy.inf, ValueError, "-inf, is not finite"),
    (numpy.nan, ValueError, "nan, is not finite"),
    (1.8e38, OverflowError, "1.8e+38, lies beyond the largest six-byte real"),
    (2.0**127 - 2.0**86, OverflowError, "1.7014118346039186e+38, lies beyond"),   # halfway, rounds away
])
def test_the_first_bad_value_is_named_and_nothing_is_written_from_it(bad, error, text):
    numbers = numpy.array([1.0, 2.0, 3.0, bad, 4.0, bad])
    out = numpy.frombuffer(b"\xab" * 36, real6.dtype).copy()
    with pytest.raises(error, match=re.escape("from_double: the value at index 3, " + text)) as caught:
        real6.from_double(numbers, out=out)
    assert caught.value.index == 3
    assert out.tobytes() == real6.from_double(numbers[:3]).tobytes() + b"\xab" * 18
    grid = numpy.ones((2, 3))
    grid[1, 1] = bad
    with pytest.raises(error, match=r"at index \(1, 1\)") as caught:
        real6.from_double(grid)
    assert caught.value.index == (1, 1)


def test_long_rows_give_what_each_value_gives_alone():
    """Rows long enough for the run time's loop of eight values a step, a
    refused value at every place of a block, in and out through strides,
    against each value converted on its own."""
    generator = numpy.random.default_rng(32)
    numbers = generator.standard_normal(203) * 10.0 ** generator.integers(-45, 45, 203)
    numbers[[8, 9, 23, 100, 150]] = [numpy.nan, 1e39, 2.0**127 - 2.0**86, -numpy.inf, 1e-300]
    alone = [real6.from_double(numpy.array([x]), errors="mask") for x in numbers]
    expected = b"".join(values.tobytes() for values, _ in alone)
    expected_mask = [bool(mask[0]) for _, mask in alone]
    wide = numpy.zeros(2 * 203)
    wide[::2] = numbers
    for layout in (numbers, wide[::2], numbers[::-1].copy()[::-1]):
        records = numpy.zeros(203, [("id", "<i4"), ("price", real6.dtype), ("rest", "V6")])
        values, mask = real6.from_double(layout, out=records["price"], errors="mask")
        assert records["price"].tobytes() == expected and mask.tolist() == expected_mask
        values, mask = real6.from_double(layout, errors="mask")
        assert values.tobytes() == expected and mask.tolist() == expected_mask
        out = numpy.frombuffer(b"\xab" * 6 * 203, real6.dtype).copy()
        with pytest.raises(ValueError, match="at index 8, nan, is not finite"):
            real6.from_double(layout, out=out)
        assert out.tobytes() == expected[:48] + b"\xab" * 6 * 195
    grid, grid_mask = real6.from_double(numbers[:200].reshape(8, 25), errors="mask")
    assert grid.tobytes() == expected[:1200] and grid_mask.ravel().tolist() == expected_mask[:200]
    canonical = values[~mask]
    assert real6.to_double(canonical).tolist() == [real6.to_double(value.tobytes())[0] for value in canonical]
    assert real6.to_double(records["price"][::-1]).tolist() == real6.to_double(expected)[::-1].tolist()


def test_the_largest_values_and_the_smallest():
    largest = 2.0**127 - 2.0**87
    halfway = 2.0**127 - 2.0**86
    assert real6.from_double([largest, numpy.nextafter(halfway, 0), -largest]).tobytes().hex() == \
        "ffffffffff7f" "ffffffffff7f" "ffffffffffff"
    # below half the smallest magnitude: zero, without an error; -0.0 is zero
    assert real6.from_double([2.0**-129 * 0.99, -(2.0**-140), -0.0, 5e-324]).tobytes() == bytes(24)


def test_integers_that_no_double_holds():
    with pytest.raises(ValueError, match="index 1, 9007199254740993, is not exactly a double") as caught:
        real6.from_double(numpy.array([1, 2**53 + 1], numpy.int64))
    assert caught.value.index == 1
    with pytest.raises(ValueError, match="index 0, 18446744073709551615, is not exactly a double"):
        real6.from_double(numpy.array([2**64 - 1], numpy.uint64))


def test_the_mask_policy_zeroes_and_marks_the_bad_values():
    numbers = numpy.array([[1.0, numpy.nan], [1e39, -2.5]])
    values, mask = real6.from_double(numbers, errors="mask")
    assert values.shape == (2, 2) and mask.dtype == bool
    assert mask.tolist() == [[False, True], [True, False]]
    assert values.tobytes().hex() == "810000000000" + "00" * 12 + "820000000020"[:-2] + "a0"
    out = numpy.zeros((2, 2, 6), numpy.uint8)
    result, mask = real6.from_double(numbers, out=out, errors="mask")
    assert result is out and out.tobytes() == values.tobytes()


def test_parse_names_the_first_text_that_does_not_read():
    with pytest.raises(ValueError, match=r"parse: the text at index 2, '1,5', is not a number") as caught:
        real6.parse(["1", "2.5", "1,5", "abc"])
    assert caught.value.index == 2
    with pytest.raises(ValueError, match=r"at index \(1, 0\), b'1e39'"):
        real6.parse(numpy.array([[b"1", b"2"], [b"1e39", b"x"]]))
    for text in ["", "  ", "1 2", "1" * 65, "\u0661", "2.5\u00a0"]:
        with pytest.raises(ValueError):
            real6.parse([text])
    assert real6.parse("2.5").shape == ()
    values, invalid = real6.parse(["1", "", "x"], errors="mask")
    assert invalid.tolist() == [False, True, True] and values.tobytes()[6:] == bytes(12)


def test_records_read_with_the_dtype():
    dtype = numpy.dtype([("id", "<i4"), ("price", real6.dtype)])
    assert dtype.itemsize == 10
    data = b"\x07\0\0\0" + bytes.fromhex("820000000020") + b"\x08\0\0\0" + bytes.fromhex("810000000080")
    records = numpy.frombuffer(data, dtype)
    assert records["id"].tolist() == [7, 8]
    assert real6.to_double(records["price"]).tolist() == [2.5, -1.0]


def traced_peak(function):
    """The peak of the memory that Python and numpy allocate during
    function(), over what was allocated before."""
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        tracemalloc.reset_peak()
        function()
        return tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()


def test_huge_inputs_are_read_without_a_copy(tmp_path):
    # 10 million records of 16 bytes in a file mapped into memory: only the
    # result is allocated, 8 bytes a value; a copy of the field would add 6.
    count = 10_000_000
    dtype = numpy.dtype([("id", "<i4"), ("price", real6.dtype), ("spare", "V6")])
    path = tmp_path / "huge.dat"
    with open(path, "wb") as file:
        file.truncate(count * dtype.itemsize)
    records = numpy.memmap(path, dtype, mode="r+")
    records["price"][::1000] = canonical_values(count // 1000, 9).view(real6.dtype)[:, 0]
    records.flush()
    records = numpy.memmap(path, dtype, mode="r")
    result = []
    peak = traced_peak(lambda: result.append(real6.to_double(records["price"])))
    assert 8 * count <= peak < 8 * count + 1_000_000
    assert numpy.array_equal(as_bits(result[0][::1000]), as_bits(real6.to_double(canonical_values(count // 1000, 9))))
    # Written back in place: nothing is allocated but the reading of the
    # numbers.
    writable = numpy.memmap(path, dtype, mode="r+")
    assert traced_peak(lambda: real6.from_double(result[0], out=writable["price"])) < 1_000_000
    writable.flush()
    assert numpy.array_equal(numpy.memmap(path, dtype, mode="r")["price"][::1000],
                             canonical_values(count // 1000, 9).view(real6.dtype)[:, 0])


def test_the_stubs_and_the_help_cover_every_name():
    stubs = ast.parse((pathlib.Path(real6.__file__).parent / "__init__.pyi").read_text())
    stubbed = {node.name for node in stubs.body if isinstance(node, ast.FunctionDef)}
    stubbed |= {node.target.id for node in stubs.body if isinstance(node, ast.AnnAssign)}
    assert stubbed == set(real6.__all__) | {"__all__", "__version__"}
    text = pydoc.render_doc(real6, renderer=pydoc.plaintext)
    for name in real6.__all__:
        function = getattr(real6, name)
        if callable(function):
            signature, summary = function.__doc__.split("\n\n")[:2]
            assert signature.startswith(f"{name}(") and "handle" not in signature
            assert signature in text and summary in text


def released_work():
    values = canonical_values(10_000_000, 10)
    numbers = real6.to_double(values)
    texts = real6.format(values[:1_000_000])
    return [("to_double", lambda: real6.to_double(values)), ("from_double", lambda: real6.from_double(numbers)),
            ("format", lambda: real6.format(values[:1_000_000])), ("parse", lambda: real6.parse(texts))]


def share_beside(work):
    """The share of a worker's life, while it runs `work` three times, in
    which this thread ran too: the sum of the gaps between its samples
    shorter than a millisecond; and the worker's shortest call."""
    calls = []

    def convert():
        for _ in range(3):
            start = time.perf_counter()
            work()
            calls.append(time.perf_counter() - start)

    worker = threading.Thread(target=convert)
    samples = []
    worker.start()
    while worker.is_alive():
        samples.append(time.perf_counter())
    worker.join()
    gaps = numpy.diff(samples)
    return gaps[gaps < 0.001].sum() / (samples[-1] - samples[0]), min(calls)


@pytest.mark.skipif(UNDER_VALGRIND, reason="valgrind runs one thread at a time")
def test_the_conversions_let_other_threads_run():
    # While a conversion runs in one thread, this one goes on running
    # Python code, as it could not if the conversion kept the GIL: a kept
    # GIL leaves this thread the moments between calls and its switches,
    # about a tenth (measured), a released one about half or more. A
    # machine busy with other work takes turns from both threads, so the
    # best of three tries counts, against a fifth. Each call lasts several
    # switch intervals, or the share would say nothing (to_double of ten
    # million values takes about 6 ms).
    interval = sys.getswitchinterval()
    sys.setswitchinterval(0.0005)
    try:
        for name, work in released_work():
            tries = [share_beside(work) for _ in range(3)]
            assert min(shortest for _, shortest in tries) > 4 * 0.0005, name
            assert max(share for share, _ in tries) > 0.2, name
    finally:
        sys.setswitchinterval(interval)


def test_a_six_byte_scalar_is_one_value():
    # An element of a V6 array, or of a structured array's field, is a
    # numpy scalar: one value of shape (), as numpy's own functions take
    # scalars; a scalar is a copy, so it cannot be an out.
    values = real6.from_double([2.5, -1.0])
    records = numpy.zeros(2, [("id", "<i4"), ("price", real6.dtype)])
    records["price"] = values
    for scalar in (values[0], records[0]["price"], records["price"][0]):
        doubles = real6.to_double(scalar)
        assert doubles.shape == () and doubles == 2.5
        assert real6.format(scalar).shape == () and real6.format(scalar).item() == " 2.5000000000E+00"
        with pytest.raises(TypeError, match=r"out: expected a writable array .*; got a numpy\.void scalar of \|V6, "
                                            "a copy of a value, which cannot be written in place"):
            real6.from_double(1.0, out=scalar)


def test_buffers_are_read_by_their_bytes():
    # Whatever a buffer's items, its values are its bytes six at a time, as
    # bytes(buffer) gives them.
    raw = VALUES[:4].tobytes()
    for buffer in (array.array("H", raw), array.array("b", raw), array.array("d", raw), memoryview(raw).cast("I"),
                   memoryview(VALUES[:4]), memoryview(bytearray(raw)).cast("B", (2, 12))):
        assert numpy.array_equal(as_bits(real6.to_double(buffer)), as_bits(reference()[:4])), buffer
    written = array.array("H", bytes(24))
    assert real6.from_double(reference()[:4], out=written) is written and written.tobytes() == raw
    with pytest.raises(TypeError, match=r"got memoryview, a buffer whose bytes are not contiguous"):
        real6.to_double(memoryview(VALUES[:4])[::2])


@pytest.mark.parametrize("function, value, named", [
    (real6.to_double, 3.0, "; got float$"),
    (real6.to_double, None, "; got NoneType$"),
    (real6.to_double, numpy.zeros(3), r"; got an array of float64 with shape \(3,\)$"),
    (real6.format, numpy.float64(1.0), "; got a numpy.float64 scalar of float64$"),
    (real6.format, numpy.zeros(3).view(numpy.matrix), r"; got a numpy.matrix of float64 with shape \(1, 3\)$"),
    (real6.to_double, array.array("b", bytes(7)), r"a buffer of 7 bytes \(array.array\) does not hold six-byte"),
    (real6.from_double, ["1.5"], r"; got list, read as an array of <U3 with shape \(1,\)$"),
    (real6.from_double, numpy.zeros(2, complex), r"; got an array of complex128 with shape \(2,\)$"),
    (real6.parse, [1.5], r"; got list, read as an array of float64 with shape \(1,\)$"),
])
def test_messages_name_the_type_plainly(function, value, named):
    with pytest.raises(TypeError, match=named):
        function(value)


MASKED = numpy.ma.masked_array([1.0, numpy.nan], mask=[False, True])


@pytest.mark.parametrize("call", [
    lambda: real6.from_double(MASKED),
    lambda: real6.from_double(MASKED, errors="mask"),
    lambda: real6.from_double([1.0, 2.0], out=numpy.ma.masked_array(numpy.zeros(2, real6.dtype))),
    lambda: real6.to_double(numpy.ma.masked_array(numpy.zeros(2, real6.dtype), mask=[True, False])),
    lambda: real6.format(numpy.ma.masked_array(numpy.zeros((2, 6), numpy.uint8))),
    lambda: real6.parse(numpy.ma.masked_array(["1", "x"], mask=[False, True])),
], ids=["from_double", "from_double mask", "from_double out", "to_double", "format", "parse"])
def test_masked_arrays_are_refused(call):
    # A six-byte value has no room for a mask, and a masked value no number
    # to convert: masked arrays are refused, never read as if unmasked.
    with pytest.raises(TypeError, match="masked arrays are refused"):
        call()


def test_format_of_a_huge_view_fails_before_any_work():
    # 10^12 values of one element's memory: the result, at least `width`
    # characters a value, cannot be had, and that is known at once, as
    # to_double knows it for its float64 result.
    script = ("import numpy, real6\n"
              "view = numpy.broadcast_to(numpy.zeros(1, real6.dtype), (10**12,))\n"
              "for width in (32767, 17, 1):\n"
              "    try:\n"
              "        real6.format(view, width)\n"
              "    except MemoryError as error:\n"
              "        print(type(error).__name__)\n")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=False)
    # (A sanitizer's runtime warns on standard error of each refusal.)
    assert (done.returncode, done.stdout) == (0, "MemoryError\n" * 3), done.stderr


@pytest.mark.parametrize("function", [real6.from_double, real6.parse])
def test_errors_must_be_a_str(function):
    argument = "1.5" if function is real6.parse else [1.5]
    for errors in (b"mask", b"raise", None, 1):
        with pytest.raises(TypeError, match="errors must be the str 'raise' or 'mask', not "):
            function(argument, errors=errors)
    assert "errors: str = 'raise'" in function.__doc__.split("\n")[0]


def test_parse_takes_the_characters_above_0x20():
    # Characters up to 0x20 around a number are dropped; the number is what
    # lies between, every character of it above 0x20, as the tool's token:
    # DEL (0x7F) stays, and no number ends in one.
    for code in range(0x80):
        texts = [chr(code) + "2.5", "2.5" + chr(code), chr(code) * 3 + "2.5" + chr(code) * 2]
        values, invalid = real6.parse(texts, errors="mask")
        if code <= 0x20:
            assert not invalid.any() and values.tobytes() == bytes.fromhex("820000000020") * 3, hex(code)
        elif chr(code) not in "0123456789+-.":
            assert invalid.all(), hex(code)


def test_a_text_that_python_cannot_make_is_named_by_its_bytes():
    # A str array's element holds any 32 bits; one beyond U+10FFFF is no
    # str, and the error names its bytes.
    texts = numpy.frombuffer(b"1\0\0\0" + (0x110000).to_bytes(4, "little"), "<U1")
    with pytest.raises(ValueError, match=r"parse: the text at index 1, b'\\x00\\x00\\x11\\x00', is not a number"):
        real6.parse(texts)
