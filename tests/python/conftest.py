# Shared by the Python module's tests: the examples, the line-constants
# program built beside the module, and a way to run it. ctest sets
# PYTHONPATH to the module's build directory and names the program and the
# examples in the environment (tests/CMakeLists.txt).
import os
import subprocess
from pathlib import Path

import pytest

EXAMPLES = Path(os.environ.get("LINE_CONSTANTS_EXAMPLES", Path(__file__).resolve().parents[2] / "examples"))
PROGRAM = os.environ.get("LINE_CONSTANTS_PROGRAM", "line-constants")


def example(name):
    return str(EXAMPLES / name)


def program_output(*arguments):
    """What `line-constants ARGUMENTS` writes to standard output (it must succeed)."""
    run = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    return run.stdout


@pytest.fixture
def line_601():
    import line_constants

    return line_constants.read(example("ieee13-601.toml"))
