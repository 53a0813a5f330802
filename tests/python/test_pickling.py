# Pickles of lines and results: every example, and a line that sets every
# key a line file has, come back whole (their JSON byte for byte); no object
# of the module can be made without its value, however a crafted pickle or
# a caller tries, and the old pickle protocols are refused with a clear
# error. What could crash the interpreter runs in a process of its own.
import copy
import pickle
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import line_constants
from conftest import EXAMPLES

# Every key of a line file set away from its default: the rating's weather
# (CIGRE's own keys among them), the fields' study and a circuit's operating
# point, a conductor's resistance table, emissivity, absorptivity and outer
# strands, a wire's own angle, voltage and current.
EVERY_KEY = """
name = "every key"
units = "si"
frequency = 50
earth_resistivity = 250
earth_model = "deri"
temperature = 60
length = 12
voltage = 110
transposition = "ideal"

[rating]
method = "cigre601"
max_temperature = 90
current = 500
ambient = 30
wind_speed = 3
wind_angle = 60
elevation = 300
latitude = 47
azimuth = 30
day = 200
solar_time = 13
albedo = 0.2
clearness = 0.9
emissivity = 0.6
absorptivity = 0.7

[fields]
height = 1.5
from = -20
to = 20
step = 2
edges = [-10, 10]
ground_wire_currents = "induced"
earth_currents = true

[fields.circuits."1"]
voltage = 115
current = 400

[conductors.phase]
resistance = 0.07
resistance_temperature = 20
temperature_coefficient = 0.00403
resistances = [[20, 0.07], [80, 0.086]]
gmr = 10
diameter = 28
ampacity = 700
emissivity = 0.8
absorptivity = 0.9
outer_strand_diameter = 4.5

[conductors.earth]
resistance = 0.6
resistance_temperature = 20
temperature_coefficient = 0.004
gmr = 3
diameter = 9.6

[[wires]]
phase = "a"
conductor = "phase"
x = -5
y = 15
angle = 5
voltage = 112
current = 450
bundle = { count = 2, spacing = 400 }

[[wires]]
phase = "b"
conductor = "phase"
x = 0
y = 15

[[wires]]
phase = "c"
conductor = "phase"
x = 5
y = 15

[[wires]]
phase = "n"
conductor = "earth"
x = 0
y = 22
"""

EXAMPLE_FILES = sorted(path.name for path in EXAMPLES.iterdir() if path.suffix in (".toml", ".dss"))


def lines_of(name):
    read = line_constants.read(str(EXAMPLES / name))
    return read if isinstance(read, list) else [read]


def again(value):
    return pickle.loads(pickle.dumps(value))


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@pytest.mark.parametrize("name", EXAMPLE_FILES)
def test_every_example_and_its_results_survive_pickling(name):
    for line in lines_of(name):
        result = line_constants.compute(line)
        assert line_constants.compute(again(line)).to_json() == result.to_json()
        assert again(result).to_json() == result.to_json()
        assert again(line_constants.sweep(line, 10, 1e4, 4)).to_json() == \
            line_constants.sweep(line, 10, 1e4, 4).to_json()
    many = line_constants.compute_many(lines_of(name))
    assert [r.to_json() for r in again(many)] == [r.to_json() for r in many]


def test_a_line_with_every_key_keeps_each_through_pickles_and_copies():
    line = line_constants.loads(EVERY_KEY, name="every.toml")
    result = line_constants.compute(line)
    assert result.fields is not None and result.rating is not None
    expected = result.to_json()
    for copied in (again(line), copy.copy(line), copy.deepcopy(line), again(again(line))):
        assert line_constants.compute(copied).to_json() == expected
    assert again(result).to_json() == expected
    assert again(result).fields["x"].shape == result.fields["x"].shape
    assert again(result).rating == result.rating
    # The keys the output shows only through the numbers: each one changed
    # changes them, so a pickle that dropped it would show.
    for change in ("angle = 5\n", "voltage = 112\n", "current = 450\n", "emissivity = 0.8\n", "absorptivity = 0.9\n",
                   "outer_strand_diameter = 4.5\n", "clearness = 0.9\n"):
        other = line_constants.loads(EVERY_KEY.replace(change, ""), name="every.toml")
        assert line_constants.compute(other).to_json() != expected, change


def test_results_of_an_evaluation_with_options_pickle_with_them():
    line = line_constants.read(str(EXAMPLES / "drake-rating.toml"))
    result = line_constants.compute(line, fields=True, ampacity=90, length=3, transposed=True, frequency=50)
    assert again(result).to_json() == result.to_json()
    assert again(result).line.length == 3


def run_alone(script):
    """Runs `script` in a Python of its own; its standard output (it must exit 0)."""
    run = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, f"exit {run.returncode}: {run.stdout}{run.stderr}"
    return run.stdout


def test_no_object_is_ever_made_without_its_value():
    # Every class of the module, every way Python has to make an object of
    # it from nothing; should any succeed, every attribute of the object is
    # used, which must raise and never crash.
    out = run_alone("""
        import copyreg, pickle
        import line_constants

        classes = [value for value in vars(line_constants).values()
                   if isinstance(value, type) and value.__module__ == "line_constants"
                   and not issubclass(value, BaseException)]
        assert {c.__name__ for c in classes} == {"Line", "Wire", "Conductor", "Result", "Circuit", "Sweep",
                                                 "Results"}, classes

        def ways(cls):
            sub = type("Sub", (cls,), {})
            module = b"line_constants\\n" + cls.__name__.encode() + b"\\n"
            yield "cls.__new__(cls)", lambda: cls.__new__(cls)
            yield "cls()", lambda: cls()
            yield "object.__new__(cls)", lambda: object.__new__(cls)
            yield "base.__new__(cls)", lambda: cls.__base__.__new__(cls)
            yield "copyreg.__newobj__", lambda: copyreg.__newobj__(cls)
            yield "subclass()", lambda: sub()
            yield "base.__new__(subclass)", lambda: cls.__base__.__new__(sub)
            # NEWOBJ with no BUILD, and NEWOBJ_EX, under protocols 2 and 4.
            yield "NEWOBJ", lambda: pickle.loads(b"\\x80\\x02c" + module + b")\\x81.")
            yield "NEWOBJ+BUILD", lambda: pickle.loads(b"\\x80\\x02c" + module + b")\\x81)b.")
            yield "NEWOBJ_EX", lambda: pickle.loads(b"\\x80\\x04c" + module + b")}\\x92.")
            yield "_restore", lambda: line_constants._restore(cls.__name__, ())

        made = []
        for cls in classes:
            for way, make in ways(cls):
                try:
                    obj = make()
                except (TypeError, ValueError, pickle.UnpicklingError) as error:
                    continue
                made.append(f"{cls.__name__} by {way}")
                for name in dir(cls):
                    try:
                        value = getattr(obj, name)
                        if callable(value) and not isinstance(value, type):
                            value()
                    except Exception:
                        pass
        print(made)
    """)
    assert out.strip() == "[]"


def test_pickle_protocols_before_2_are_refused_and_the_objects_without_state_not_pickled():
    out = run_alone(f"""
        import pickle
        import line_constants
        line = line_constants.read({str(EXAMPLES / "ieee13-601.toml")!r})
        result = line_constants.compute(line)
        objects = [line, result, line_constants.sweep(line, 1, 10, 2), line_constants.compute_many([line]),
                   line.wires[0], line.conductors["4/0 6/1 ACSR"], result.circuits[0]]
        for value in objects:
            for protocol in (0, 1):
                try:
                    pickle.dumps(value, protocol=protocol)
                    print("pickled", type(value).__name__, protocol)
                except TypeError as error:
                    assert "pickled by protocol 2 or later" in str(error), error
        for value in objects[4:]:
            try:
                pickle.dumps(value)
                print("pickled", type(value).__name__)
            except TypeError as error:
                assert "cannot pickle a" in str(error), error
        print("done")
    """)
    assert out == "done\n"


@pytest.mark.parametrize(
    "state, message",
    [
        ((), "a pickled Line holds a state of 0 values"),
        ((("601", 7, 60.0, 100.0, 0, None, False, None, None, 0, [], [], None, None), b"", []),
         "a pickled Line holds an unknown units (7)"),
        ((("601", 0, 60.0, 100.0, 9, None, False, None, None, 0, [], [], None, None), b"", []),
         "a pickled Line holds an unknown earth model (9)"),
        ((("601", 0, 60.0, 100.0, 0, None, False, None, None, 0, [], [("1", "ab", 0, 0.0, 30.0, 1, 0.0, None,
                                                                      None, None)], None, None), b"", []),
         'a pickled Line holds a wire of phase "ab"'),
    ],
)
def test_a_pickled_state_that_is_no_line_raises(state, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        line_constants._restore("Line", state)


def test_a_pickled_line_is_checked_as_a_line_set_from_python():
    line = line_constants.read(str(EXAMPLES / "drake-rating.toml"))
    kind, (description, file, libraries) = line.__reduce_ex__(4)[1]
    wires = list(description[11])
    wires[0] = wires[0][:4] + (-50.0,) + wires[0][5:]
    with pytest.raises(line_constants.LineFileError, match="wires\\[0\\].y"):
        line_constants._restore("Line", (description[:11] + (wires,) + description[12:], file, libraries))
    rating = list(description[12])
    rating[4] = -1.0  # the wind speed
    with pytest.raises(line_constants.LineFileError, match="wind_speed"):
        line_constants._restore("Line", (description[:12] + (tuple(rating),) + description[13:], file, libraries))
