"""The extension quorvel._quorvel for setuptools (pyproject.toml holds the rest).

The extension is python/quorvel_module.cpp with the library's sources,
every .cpp under solver/, compiled in, as the CMake build links the
library in whole; the version is project()'s in CMakeLists.txt, as the
CMake build's. The sources compile on NPY_NUM_BUILD_JOBS jobs (every
core when it is unset).
"""

import pathlib
import re

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(\w+ VERSION ([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)

ParallelCompile("NPY_NUM_BUILD_JOBS").install()

LIBRARY = sorted(path.relative_to(ROOT).as_posix() for path in (ROOT / "solver").rglob("*.cpp"))

setup(
    version=VERSION,
    ext_modules=[
        Pybind11Extension(
            "quorvel._quorvel",
            ["python/quorvel_module.cpp", *LIBRARY],
            # <quorvel/...> for the public headers, "solver/..." for the rest.
            include_dirs=["solver/include", "."],
            cxx_std=20,
            define_macros=[("QUORVEL_VERSION", f'"{VERSION}"')],
            # The library's own optimisation, without Python's debug info;
            # its exact search runs on std::thread.
            extra_compile_args=["-O3", "-g0", "-pthread"],
            extra_link_args=["-pthread"],
        )
    ],
    cmdclass={"build_ext": build_ext},
)
