"""What the tests of the Python module share: the real6 tool of the same
build (REAL6_TOOL, which CTest sets), six-byte values to test with, and a
hypothesis profile that gives the same examples on every run."""

import os
import subprocess

import hypothesis
import numpy
import pytest

import real6

hypothesis.settings.register_profile("repeatable", derandomize=True, deadline=None, database=None,
                                     max_examples=300)
hypothesis.settings.load_profile("repeatable")

# valgrind runs the threads of a process one at a time, which a test of
# how threads share the processor cannot run under; its preloaded library
# tells it is there.
UNDER_VALGRIND = "vgpreload" in os.environ.get("LD_PRELOAD", "")

# Values whose bytes are given (bytes 0 to 5): zero, one, minus one, three,
# ten, the largest and the smallest magnitudes, and 1/3 and 2/3, whose
# last bits a rounding would change.
EDGE_VALUES = ["000000000000", "810000000000", "810000000080", "820000000040", "840000000020",
               "FFFFFFFFFF7F", "FFFFFFFFFFFF", "010000000000", "010000000080", "7FABAAAAAA2A", "80ABAAAAAA2A"]


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("REAL6_TOOL")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("REAL6_TOOL must name the real6 program of this build")
    return path


def record_skip(line):
    """Under CTest (SKIP_REASONS_FILE set), one line for the list of skips
    at the end of the run."""
    path = os.environ.get("SKIP_REASONS_FILE")
    if path:
        with open(path, "a", encoding="utf-8") as file:
            file.write(line.replace("\n", " ") + "\n")


def pytest_runtest_logreport(report):
    if report.skipped:
        reason = report.longrepr[2] if isinstance(report.longrepr, tuple) else str(report.longrepr)
        record_skip(f"python_module {report.nodeid}: {reason}")


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == pytest.ExitCode.NO_TESTS_COLLECTED:
        record_skip("python_module: pytest collected no tests")


def run_tool(tool, *arguments, input=b""):
    """The tool's standard output; any other status than 0 fails the test.
    In a sanitizer build the tool carries its own sanitizer runtime, and
    the shared one that the tests load into Python (LD_PRELOAD) is kept
    from it."""
    environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    done = subprocess.run([tool, *arguments], input=input, capture_output=True, check=False, env=environment)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout


def canonical_values(count, seed):
    """count canonical six-byte values (a nonzero exponent byte, or all
    bytes 0) as a (count, 6) uint8 array: every exponent, random fractions
    and signs, every tenth one zero, and the edge values first."""
    generator = numpy.random.default_rng(seed)
    values = generator.integers(0, 256, size=(count, 6), dtype=numpy.uint8)
    values[:, 0] = generator.integers(1, 256, size=count)
    values[::10] = 0
    edges = numpy.frombuffer(bytes.fromhex("".join(EDGE_VALUES)), numpy.uint8).reshape(-1, 6)
    values[:len(edges)] = edges
    return values


def as_bits(doubles):
    """The bits of float64 values, so that equality is exact (and -0.0 is
    not 0.0)."""
    return numpy.ascontiguousarray(doubles, dtype=numpy.float64).view(numpy.uint64)
