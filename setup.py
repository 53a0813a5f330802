"""Builds the Python module line_constants with CMake, for pyproject.toml.

The module is the CMake target line_constants_python (pybind11), configured
with -DLINE_CONSTANTS_PYTHON=ON for the Python that runs this script and
built in a directory of its own; the built module and its type stub
(line_constants.pyi) go into the wheel. setuptools' own files go there too,
so that nothing is written into the source tree.

LINE_CONSTANTS_BUILD_DIR names that directory (kept afterwards, so that a
second build is quicker), CMake's build directory itself, with setuptools'
files in its folder setuptools; without it, a temporary one is used and
removed.
CMake reads CMAKE_CXX_COMPILER_LAUNCHER (ccache) and CMAKE_BUILD_PARALLEL_LEVEL
from the environment as usual.
"""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
TARGET = "line_constants_python"


def build_directory():
    given = os.environ.get("LINE_CONSTANTS_BUILD_DIR")
    if given:
        return Path(given).resolve()
    made = Path(tempfile.mkdtemp(prefix="line-constants-wheel-"))
    atexit.register(shutil.rmtree, made, ignore_errors=True)
    return made / "cmake"


def project_version():
    """The version of CMakeLists.txt's project(), the one version there is."""
    match = re.search(r"project\(line-constants VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text())
    if match is None:
        sys.exit("setup.py: CMakeLists.txt names no project(line-constants VERSION ...)")
    return match.group(1)


BUILD = build_directory()


class CMakeBuild(build_ext):
    """Builds the one extension with CMake instead of setuptools' compiler."""

    def build_extension(self, ext):
        cmake_build = BUILD
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(cmake_build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DLINE_CONSTANTS_PYTHON=ON", "-DLINE_IMPEDANCE_TESTS=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        cache = (cmake_build / "CMakeCache.txt").read_text()
        if "LINE_CONSTANTS_PYTHON:BOOL=ON" not in cache:
            sys.exit("setup.py: CMake left the Python module off (its message above says why): "
                     "it needs python3-dev and pybind11-dev")
        subprocess.run(["cmake", "--build", str(cmake_build), "--target", TARGET], check=True)
        built = cmake_build / "python"
        modules = [path for path in built.glob("line_constants.*") if path.suffix in (".so", ".pyd")]
        if len(modules) != 1:
            sys.exit(f"setup.py: expected one built module in {built}, found {[path.name for path in modules]}")
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(modules[0], destination)
        shutil.copyfile(built / "line_constants.pyi", destination.parent / "line_constants.pyi")


setup(
    version=project_version(),
    ext_modules=[Extension("line_constants", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=[],
    py_modules=[],
    options={"build": {"build_base": str(BUILD / "setuptools")}, "egg_info": {"egg_base": str(BUILD)}},
)
