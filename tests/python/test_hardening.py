# The module under hostile use: data that contains itself, values of the
# wrong type, file names that are not UTF-8, threads that change a line
# while it is computed, Ctrl-C during a sweep, copies and pickles, arrays
# made writeable again.
import copy
import os
import pickle
import shutil
import subprocess
import sys
import textwrap
import threading
import tomllib

import numpy as np
import pytest

import line_constants
from conftest import example


def data_601():
    with open(example("ieee13-601.toml"), "rb") as file:
        return tomllib.load(file)


def self_containing_dict():
    data = {}
    data["x"] = data
    return data


def self_containing_list():
    wires = []
    wires.append(wires)
    return {"wires": wires}


def nested_deep(depth):
    outer = inner = []
    for _ in range(depth):
        inner.append([])
        inner = inner[0]
    return {"wires": outer}


@pytest.mark.parametrize(
    "data, message",
    [
        (self_containing_dict(), "x: the data contains itself"),
        (self_containing_list(), "wires[0]: the data contains itself"),
        (nested_deep(20000), "wires: dicts and lists nested more than 256 deep"),
    ],
)
def test_data_that_never_ends_is_refused(data, message):
    with pytest.raises(line_constants.LineFileError) as raised:
        line_constants.Line.from_dict(data)
    assert message in raised.value.message


def test_the_same_dict_twice_is_not_a_loop():
    data = data_601()
    data["wires"][1]["bundle"] = data["wires"][0]["bundle"] = {"count": 2, "spacing": 18.0}
    line = line_constants.Line.from_dict(data)
    assert line.wires[0].bundle == line.wires[1].bundle == {"count": 2, "spacing": 18.0}


@pytest.mark.parametrize("value", [np.array(28.0), np.float32(28.0), np.int64(28), 28])
def test_numpy_numbers_count_as_numbers(value):
    data = data_601()
    data["wires"][0]["y"] = value
    assert line_constants.Line.from_dict(data).wires[0].y == 28.0


@pytest.mark.parametrize(
    "value, message",
    [
        (np.array([28.0]), "wires[0].y: a line file holds strings, numbers, booleans, dicts and lists, not ndarray"),
        ([28.0], "wires[0]: `y` must be a number, not an array"),
        (10**20, "wires[0].y is too large a whole number"),
        ("\udc80", "wires[0].y must be text that UTF-8 can hold"),
    ],
)
def test_a_value_the_data_cannot_hold_names_its_place_and_leaves_no_error_behind(value, message):
    data = data_601()
    data["wires"][0]["y"] = value
    with pytest.raises(line_constants.LineFileError) as raised:
        line_constants.Line.from_dict(data)
    assert message in raised.value.message
    # Nothing is left set to spoil the next call.
    data["wires"][0]["y"] = 30.0
    assert line_constants.Line.from_dict(data).wires[0].y == 30.0


@pytest.mark.parametrize(
    "change, error, message",
    [
        (lambda line: setattr(line.wires[0], "bundle", {"count": 2.5}), TypeError,
         "wires[0].bundle.count must be a whole number, not float"),
        (lambda line: setattr(line.wires[0], "bundle", {"count": "2"}), TypeError,
         "wires[0].bundle.count must be a whole number, not str"),
        (lambda line: setattr(line.wires[0], "bundle", {"count": 10**20}), ValueError,
         "wires[0].bundle.count is too large a whole number"),
        (lambda line: setattr(line.wires[0], "bundle", [2, 18.0]), TypeError, "wires[0].bundle must be a dict"),
        (lambda line: setattr(line, "name", "\udc80"), ValueError, "name must be text that UTF-8 can hold"),
        (lambda line: setattr(line, "frequency", "60"), TypeError, "frequency must be a number, not str"),
        (lambda line: setattr(line, "skin_effect", 1), TypeError, "skin_effect must be True or False, not int"),
        (lambda line: setattr(line.wires[2], "y", None), TypeError, "wires[2].y must be a number, not NoneType"),
        (lambda line: setattr(line.wires[1], "conductor", 7), TypeError, "wires[1].conductor must be a string"),
        (lambda line: setattr(line.conductors["4/0 6/1 ACSR"], "gmr", True), TypeError,
         'conductors["4/0 6/1 ACSR"].gmr must be a number, not bool'),
        (lambda line: line_constants.compute_many([line], threads=0), ValueError, "threads must be at least 1"),
        (lambda line: line_constants.compute_many([line, "line"]), TypeError, "lines[1] must be a Line, not str"),
    ],
)
def test_a_value_of_the_wrong_kind_names_its_field(line_601, change, error, message):
    before = line_constants.compute(line_601).to_json()
    with pytest.raises(error) as raised:
        change(line_601)
    assert message in str(raised.value)
    assert line_constants.compute(line_601).to_json() == before


def test_numpy_values_can_be_set(line_601):
    line_601.wires[0].y = np.array(30.0)
    line_601.wires[0].bundle = {"count": np.int64(2), "spacing": np.float64(18.0)}
    assert (line_601.wires[0].y, line_601.wires[0].bundle) == (30.0, {"count": 2, "spacing": 18.0})


def test_a_file_whose_name_is_not_utf8_is_read_and_named(tmp_path):
    path = os.path.join(os.fsencode(tmp_path), b"l\xe9gende.toml")
    shutil.copy(example("ieee13-601.toml"), path)
    for given in (path, os.fsdecode(path)):
        result = line_constants.compute(line_constants.read(given))
        assert result.file == os.fsdecode(path)
        # The bytes of the name come back as they were.
        assert path in result.to_text().encode("utf-8", "surrogateescape")


def every_array(value):
    """The numpy arrays in `value` (a dict, a list, an object with them as attributes), and in those."""
    if isinstance(value, np.ndarray):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from every_array(item)
    elif isinstance(value, list):
        for item in value:
            yield from every_array(item)
    elif type(value).__module__ == "line_constants":
        for name in dir(value):
            if not name.startswith("_") and not callable(getattr(value, name)) and name != "line":
                yield from every_array(getattr(value, name))


def test_every_array_of_a_result_and_every_base_of_one_stays_read_only():
    line = line_constants.read(example("rook-230kv-230mi.toml"))
    results = [line_constants.compute(line, fields=True)]
    results.append(line_constants.compute_many([line, line]))
    results.append(line_constants.compute(line_constants.read(example("double-circuit.toml"))))
    before = [result.to_json() for result in (results[0], results[2])]
    arrays = [array for result in results for array in every_array(result)]
    assert len(arrays) >= 20
    for array in arrays:
        # The array, and whatever numpy array lies under it: none can be
        # made writeable, so none can change what to_json() writes.
        base = array
        while isinstance(base, np.ndarray):
            with pytest.raises(ValueError):
                base.setflags(write=True)
            with pytest.raises(ValueError):
                base.flat[0] = 0
            base = base.base
        with pytest.raises(TypeError):
            memoryview(base)
    assert [result.to_json() for result in (results[0], results[2])] == before


def test_lines_results_and_sweeps_survive_pickling_and_copying(tmp_path):
    library = tmp_path / "mine.toml"
    library.write_text('units = "us"\n[conductors."Mine"]\nresistance = 0.3\ngmr = 0.03\ndiameter = 0.9\n')
    line = line_constants.read(example("ieee13-601.toml"), library=str(library))
    line.wires[3].y = 26.0
    result = line_constants.compute(line, earth="deri", frequency=50)
    sweep = line_constants.sweep(line, 1, 1e5, 6)
    for make in (pickle.loads, copy.copy, copy.deepcopy):
        def again(value):
            return make(pickle.dumps(value)) if make is pickle.loads else make(value)

        assert line_constants.compute(again(line)).to_json() == line_constants.compute(line).to_json()
        assert again(result).to_json() == result.to_json()
        assert again(sweep).to_json() == sweep.to_json()
    # A pickled line keeps the libraries it was read with.
    copied = pickle.loads(pickle.dumps(line))
    copied.wires[0].conductor = "mine"
    assert copied.conductors["Mine"].resistance == 0.3
    copied.frequency = 50
    assert line.frequency == 60


def test_changing_the_file_of_a_line_from_another_thread_never_corrupts_a_result():
    line = line_constants.read(example("ieee13-601.toml"))
    names = ["A" * 4096, "C" * 100]
    stop = threading.Event()

    def mutate():
        while not stop.is_set():
            for name in names:
                line.file = name

    mutator = threading.Thread(target=mutate)
    mutator.start()
    try:
        files = set()
        for _ in range(20):
            files.update(result.file for result in line_constants.sweep(line, 1, 1e6, 200))
            files.add(line_constants.compute(line).file)
    finally:
        stop.set()
        mutator.join()
    assert files <= set(names)


def test_ctrl_c_stops_a_sweep_within_a_second():
    # In a process of its own, so that a sweep that ignored the signal could
    # be ended; carson-exact at 100,000 points would run for minutes.
    script = textwrap.dedent(f"""
        import os, signal, threading, time
        import line_constants
        line = line_constants.read({example("ieee13-601.toml")!r})
        sent = []
        def interrupt():
            sent.append(time.monotonic())
            os.kill(os.getpid(), signal.SIGINT)
        threading.Timer(0.5, interrupt).start()
        try:
            line_constants.sweep(line, 1, 1e6, 100000, earth="carson-exact")
        except KeyboardInterrupt:
            print(time.monotonic() - sent[0])
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert float(run.stdout) < 1.0
