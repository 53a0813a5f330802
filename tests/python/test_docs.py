# The docstrings' examples are calls with their results: run them, from the
# top of the sources where their paths start.
import doctest

import line_constants
from conftest import EXAMPLES


def test_the_docstrings_examples_hold(monkeypatch):
    monkeypatch.chdir(EXAMPLES.parent)
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    tests = [test for test in finder.find(line_constants) if test.examples]
    for test in tests:
        test.globs["line_constants"] = line_constants
        runner.run(test)
    # Every public class and function shows a call.
    documented = {test.name.split(".")[1] for test in tests if "." in test.name}
    public = {"LineFileError", "Line", "Wire", "Conductor", "Result", "Circuit", "Sweep", "read", "loads", "compute",
              "sweep", "conductors"}
    assert public <= documented
    assert runner.failures == 0, f"{runner.failures} of {runner.tries} examples failed (see above)"
