"""The import in a Python that the module is not built for: it names the
cause, not only "initialization failed"."""

import os
import shutil
import subprocess
import sys


import real6
from conftest import run_tool
from real6 import _build

PACKAGE = os.path.dirname(real6.__file__)


def last_line_of_import(path, *options):
    """The last line of standard error of `import real6`, with PATH first on
    sys.path, in this interpreter started with OPTIONS; the import must fail."""
    code = f"import sys\nsys.path.insert(0, {path!r})\nimport real6"
    run = subprocess.run([sys.executable, *options, "-c", code], capture_output=True, text=True, cwd="/", check=False)
    assert run.returncode == 1, run.stdout + run.stderr
    return run.stderr.strip().splitlines()[-1]


def test_without_numpy_the_import_names_numpy():
    # -S: no site folders, and so no numpy, as in a Python that has none.
    line = last_line_of_import(os.path.dirname(PACKAGE), "-S")
    debian = " (Debian's python3-numpy)" if _build.interpreter == "/usr/bin/python3" else ""
    assert line == (f"ImportError: real6 needs numpy, which this Python ({sys.executable}) cannot import: "
                    f"the module is built for {_build.interpreter} and the numpy it imports{debian}")


def test_without_a_loadable_extension_the_import_names_the_python_it_is_built_for(tmp_path):
    # The package without its extension, as another Python version sees it:
    # the extension's file name names the version it is built for.
    shutil.copytree(PACKAGE, tmp_path / "real6", ignore=shutil.ignore_patterns("_real6.*"))
    line = last_line_of_import(str(tmp_path))
    version = f"{sys.version_info.major}.{sys.version_info.minor}"
    assert line.startswith(f"ImportError: real6's extension does not load in this Python ({sys.executable}, version "
                           f"{version}): it is built for {_build.interpreter}: ")
    assert "real6._real6" in line


def test_the_version_is_the_tools(tool):
    assert run_tool(tool, "--version") == f"real6 {real6.__version__}\n".encode()
