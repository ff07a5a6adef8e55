"""The Python module real6 against numpy's own conversions of the same
layout, and against what users do without it, in one run so that only
ratios are quoted:

  - to_double of a six-byte field of 10 million 16-byte records against
    astype(numpy.float64) of a float32 field of records of the same size;
  - from_double of the 10 million doubles into a new array against
    astype(numpy.float32) of them;
  - from_double of them into an array made beforehand (out=) against
    numpy.copyto of them into a float32 array made beforehand: the fresh
    array's cost, which depends on the allocator and the kernel's zeroing
    of new pages, is out of both;
  - numpy.fromfile and to_double of a record file against a Python loop
    over the lines of `real6 decode --as double` of the same file.

Each pair runs in turn, the order swapped every time, so that drift of the
machine hits both alike; a ratio is the median of the pairs' ratios, and
GB/s are of the input at the median time. The last lines are

  ratio python OP BASELINE VALUE

VALUE being the time of ours over the baseline's, and then each target
with its verdict:

  target python OP BASELINE VALUE LIMIT holds|misses

  /usr/bin/python3 bench/python_bench.py [BUILD_DIR]      (default: build)

RUNS (pairs, default 11) and VALUES (default 10000000) change the work.
"""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build")
sys.path.insert(0, str(build / "python"))

import numpy  # noqa: E402

import real6  # noqa: E402

runs = int(os.environ.get("RUNS", "11"))
count = int(os.environ.get("VALUES", "10000000"))
tool = build / "bin" / "real6"

ours_layout = numpy.dtype([("id", "<i4"), ("price", real6.dtype), ("rest", "V6")])
their_layout = numpy.dtype([("id", "<i4"), ("price", "<f4"), ("rest", "V8")])
assert ours_layout.itemsize == their_layout.itemsize == 16

# Values of every size from 1e-30 to 1e30 and both signs, as data files
# hold measurements; float32 holds their range too.
generator = numpy.random.default_rng(18)
doubles = (generator.random(count) - 0.5) * 10.0 ** generator.integers(-30, 31, count)
ours = numpy.zeros(count, ours_layout)
real6.from_double(doubles, out=ours["price"])
theirs = numpy.zeros(count, their_layout)
theirs["price"] = doubles


def paired(our_work, their_work, pairs):
    """Median ratio of our time over theirs, and the median times."""
    ratios, our_times, their_times = [], [], []
    for run in range(pairs + 1):
        order = [(our_work, our_times), (their_work, their_times)]
        if run % 2:
            order.reverse()
        for work, times in order:
            start = time.perf_counter()
            work()
            times.append(time.perf_counter() - start)
        if run == 0:  # the first pair warms the caches
            our_times.clear()
            their_times.clear()
            continue
        ratios.append(our_times[-1] / their_times[-1])
    return statistics.median(ratios), statistics.median(our_times), statistics.median(their_times)


def report(operation, baseline, pairs, our_work, their_work, our_bytes, their_bytes):
    ratio, our_time, their_time = paired(our_work, their_work, pairs)
    print(f"{operation:12} {baseline:12} {ratio:8.3f} {our_time * 1e3:10.1f} {their_time * 1e3:12.1f} "
          f"{our_bytes / our_time / 1e9:8.2f} {their_bytes / their_time / 1e9:12.2f}")
    return operation, baseline, ratio


print(f"{count} values, {runs} pairs of runs")
print(f"{'operation':12} {'baseline':12} {'ratio':>8} {'ours-ms':>10} {'baseline-ms':>12} {'GB/s':>8} {'baseline-GB/s':>12}")
our_output = numpy.zeros(count, real6.dtype)
their_output = numpy.zeros(count, numpy.float32)
results = [
    report("to_double", "astype", runs, lambda: real6.to_double(ours["price"]),
           lambda: theirs["price"].astype(numpy.float64), 6 * count, 4 * count),
    report("from_double", "astype", runs, lambda: real6.from_double(doubles),
           lambda: doubles.astype(numpy.float32), 8 * count, 8 * count),
    report("from_double_into", "copyto", runs, lambda: real6.from_double(doubles, out=our_output),
           lambda: numpy.copyto(their_output, doubles), 8 * count, 8 * count),
]
assert our_output.tobytes() == real6.from_double(doubles).tobytes()

with tempfile.TemporaryDirectory() as folder:
    path = pathlib.Path(folder) / "records.dat"
    ours.tofile(path)

    def decode_loop():
        lines = subprocess.run([str(tool), "decode", "--as", "double", "--offset", "4", "--stride", "16", str(path)],
                               check=True, capture_output=True).stdout
        return numpy.array([float(line) for line in lines.split()])

    assert numpy.array_equal(decode_loop(), real6.to_double(numpy.fromfile(path, ours_layout)["price"]))
    results.append(report("to_double", "decode_loop", min(runs, 3),
                          lambda: real6.to_double(numpy.fromfile(path, ours_layout)["price"]), decode_loop,
                          16 * count, 16 * count))

for operation, baseline, ratio in results:
    print(f"ratio python {operation} {baseline} {ratio:.3f}")

# Ours over the baseline at most LIMIT.
targets = {("to_double", "astype"): 1.1, ("from_double", "astype"): 1.5, ("from_double_into", "copyto"): 1.5}
for operation, baseline, ratio in results:
    limit = targets.get((operation, baseline))
    if limit is not None:
        print(f"target python {operation} {baseline} {ratio:.3f} {limit} {'holds' if ratio <= limit else 'misses'}")
