"""The module against the real6 tool on the same files: to_double against
`real6 decode --as double`, from_double against `real6 encode --from
double`, format and parse against the tool's commands of the same names."""

import numpy
import pytest

import real6
from conftest import EDGE_VALUES, as_bits, canonical_values, run_tool

# Records of 14 bytes, as the tool's manual has them: a 16-bit key and two
# six-byte reals.
RECORD = numpy.dtype([("key", "<u2"), ("first", real6.dtype), ("second", real6.dtype)])


def test_to_double_agrees_with_decode_on_every_byte_pattern(tool, tmp_path):
    # Any bytes at all: zeros with stray bytes, negative zeros, every exponent.
    generator = numpy.random.default_rng(1)
    records = numpy.frombuffer(generator.bytes(RECORD.itemsize * 20000), RECORD)
    path = tmp_path / "records.dat"
    records.tofile(path)
    for field, offset in (("first", 2), ("second", 8)):
        lines = run_tool(tool, "decode", "--as", "double", "--offset", str(offset), "--stride", "14", str(path))
        decoded = numpy.array([float(line) for line in lines.split()])
        assert len(decoded) == len(records)
        assert numpy.array_equal(as_bits(real6.to_double(records[field])), as_bits(decoded))


def test_from_double_agrees_with_encode(tool, tmp_path):
    # Doubles of every size in range, the doubles of canonical values, the
    # halfway points between neighbouring six-byte reals (ties), values
    # just beside them, underflows and subnormals, and both zeros.
    generator = numpy.random.default_rng(2)
    wide = (generator.random(20000) - 0.5) * 10.0 ** generator.integers(-40, 38, 20000)
    exact = real6.to_double(canonical_values(5000, 3))
    quarter_unit = numpy.ldexp(numpy.abs(exact), -42)  # between a quarter and half a unit of the last place
    ties = exact + numpy.copysign(numpy.ldexp(1.0, numpy.frexp(exact)[1] - 41), exact)
    ties = ties[numpy.abs(ties) < 1.7e38]
    beside = numpy.concatenate([numpy.nextafter(ties, 0), numpy.nextafter(ties, numpy.inf), exact + quarter_unit])
    tiny = numpy.array([0.0, -0.0, 5e-324, -2.2e-308, 2.0**-129, 2.0**-128, -(2.0**-129) * 1.5, 1e-39, 3e-39])
    doubles = numpy.concatenate([wide, exact, ties, beside, tiny])
    doubles = doubles[numpy.abs(doubles) < 1.7e38]
    lines = "".join(repr(float(d)) + "\n" for d in doubles).encode()
    path = tmp_path / "doubles.txt"
    path.write_bytes(lines)
    encoded = run_tool(tool, "encode", "--from", "double", str(path))
    assert real6.from_double(doubles).tobytes() == encoded
    # A float32 field of a structured array, read in place, gives the same
    # bytes as its values as doubles.
    singles = numpy.zeros(len(wide), [("id", "<i4"), ("value", "<f4")])
    singles["value"] = wide
    singles_path = tmp_path / "singles.txt"
    singles_path.write_bytes("".join(repr(float(d)) + "\n" for d in singles["value"]).encode())
    assert real6.from_double(singles["value"]).tobytes() == run_tool(tool, "encode", "--from", "double", str(singles_path))


@pytest.mark.parametrize("width, decimals", [(17, -1), (0, -1), (10, -1), (3, 3), (0, 0), (8, 3), (0, 11), (20, 15),
                                             (-5, 2), (12, -1)])
def test_format_agrees_with_the_tool(tool, width, decimals):
    values = canonical_values(400, 4)
    commands = "".join(f"format {value.tobytes().hex().upper()} {width} {decimals}\n" for value in values)
    expected = run_tool(tool, input=commands.encode()).decode().split("\n")[:-1]
    texts = real6.format(values, width=width, decimals=decimals)
    assert texts.shape == (len(values),)
    assert texts.tolist() == expected


TEXTS = ["5", "5.", ".5E1", "-.5", "+.5", ".", "-.", "+.E5", "-0", "0E38", "1E3", "1e3", "1E+03", "10E2",
         "1000.", "0.1E4", "1E$A", "1e+$a", "1E-39", "1E-63", "1.7E38", "1234567890" * 3 + "123456789",
         "1234567890" * 4, "1.8E38", "10E38", "1E39", "0E39", "1E63", "1E64", "1E-64", "0E-70", "+", "-", "E5",
         ".E", "1E", "1E+", "1E$", "1Ex", "1.5.", "1,5", "12abc", "$10", "1.5e2.0", "99.9995", "0.0625",
         "100000000000000000000", "1E20", "3E-39", "0." + "0" * 62]


def test_parse_agrees_with_the_tool(tool):
    commands = "".join(f"parse {text}\n" for text in TEXTS)
    expected = run_tool(tool, input=commands.encode()).decode().split("\n")[:-1]
    values, invalid = real6.parse(TEXTS, errors="mask")
    for text, line, value, bad in zip(TEXTS, expected, values, invalid):
        assert (bool(bad), value.tobytes().hex().upper()) == (line == "invalid", "000000000000" if bad else line), text
    # bytes texts and blanks around a number read alike
    assert real6.parse([b" 2.5\t", "2.5  "]).tobytes() == bytes.fromhex("820000000020") * 2


def test_texts_of_format_read_back_by_parse(tool):
    # The fixed form with 11 decimals and the widest exponent form do not
    # always give the value back (11 digits), but the tool and the module
    # agree on what they give.
    values = numpy.frombuffer(bytes.fromhex("".join(EDGE_VALUES)), real6.dtype)
    texts = real6.format(values, width=17, decimals=-1)
    commands = "".join(f"parse {text.strip()}\n" for text in texts)
    expected = run_tool(tool, input=commands.encode()).decode().split()
    assert [v.tobytes().hex().upper() for v in real6.parse(texts)] == expected
