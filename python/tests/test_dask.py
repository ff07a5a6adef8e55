"""A folder of record files converted by Dask on a LocalCluster of worker
processes, each file a block through real6.to_double: the same values as
the single-process path. The same code runs on a real cluster."""

import logging
import os

import distributed
import numpy

import real6
from conftest import as_bits, canonical_values

RECORD = numpy.dtype([("id", "<i4"), ("price", real6.dtype), ("weight", real6.dtype)])


def prices_of(path):
    """One block: the prices of one record file, as float64."""
    return real6.to_double(numpy.fromfile(path, RECORD)["price"])


def test_a_folder_of_record_files_on_a_local_cluster(tmp_path, monkeypatch):
    paths = []
    for number in range(6):
        records = numpy.zeros(20000 + number, RECORD)
        records["id"] = numpy.arange(len(records))
        records["price"] = canonical_values(len(records), 100 + number).view(real6.dtype)[:, 0]
        path = tmp_path / f"part-{number}.dat"
        records.tofile(path)
        paths.append(str(path))
    # The workers import this module to run prices_of.
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join([os.path.dirname(__file__), os.environ.get("PYTHONPATH", "")]))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0",
                                  silence_logs=logging.ERROR) as cluster, distributed.Client(cluster) as client:
        blocks = client.gather(client.map(prices_of, paths))
        workers = client.run(os.getpid)
    assert len(set(workers.values())) == 2 and os.getpid() not in workers.values()
    single = [prices_of(path) for path in paths]
    assert [len(block) for block in blocks] == [len(block) for block in single]
    for block, expected in zip(blocks, single):
        assert numpy.array_equal(as_bits(block), as_bits(expected))
