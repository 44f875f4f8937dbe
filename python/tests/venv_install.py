"""pip install --no-build-isolation of the source into a fresh virtual
environment (python3 -m venv --system-site-packages), offline (--no-index:
setuptools, pybind11 and NumPy are the system's), then a solve by the
installed module from outside the source.

Run by ctest as `python3 venv_install.py SOURCE`. The source's files that
the build reads are copied to a temporary folder first, so that setuptools'
build and egg-info folders stay out of the source tree.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

# What pyproject.toml and setup.py read.
BUILD_FILES = ["pyproject.toml", "setup.py", "CMakeLists.txt", "LICENSE", "doc/PYTHON.md"]
BUILD_FOLDERS = ["python/quorvel", "solver"]
SOURCE_FILES = ["python/quorvel_module.cpp"]

CHECK = """
import pathlib, sys
import numpy as np, quorvel
assert pathlib.Path(quorvel.__file__).is_relative_to(sys.prefix), quorvel.__file__
puzzle = quorvel.Puzzle(5, 5)
assert puzzle.fewest(np.ones((5, 5), np.uint8)).count == 15
assert quorvel.Graph(3, [(0, 1), (1, 2)]).fewest([1, 1, 1]).count == 1
print("installed", quorvel.__version__, "at", quorvel.__file__)
"""


def main(source: pathlib.Path) -> int:
    with tempfile.TemporaryDirectory(prefix="quorvel-pip-") as folder:
        work = pathlib.Path(folder)
        tree = work / "source"
        for name in BUILD_FILES + SOURCE_FILES:
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source / name, tree / name)
        for name in BUILD_FOLDERS:
            shutil.copytree(source / name, tree / name,
                            ignore=shutil.ignore_patterns("__pycache__", "*.so"))
        venv = work / "venv"
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                       check=True)
        python = venv / "bin" / "python"
        env = {key: value for key, value in os.environ.items()
               if key not in ("PYTHONPATH", "PYTHONHOME")}
        env.setdefault("NPY_NUM_BUILD_JOBS", "4")
        env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
        subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-build-isolation",
                        "--no-index", str(tree)], check=True, cwd=work, env=env)
        subprocess.run([str(python), "-W", "error", "-c", CHECK], check=True, cwd=work, env=env)
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve()))
