# The module's results against the command line's, the formulas and each other.
import json
import math
import threading
import tomllib

import numpy as np
import pytest

import line_constants
from conftest import EXAMPLES, example, program_output


def complex_matrix(rows):
    return np.array([[complex(*element) for element in row] for row in rows])


def test_601_equals_the_program_json_to_the_last_bit(line_601):
    result = line_constants.compute(line_601)
    expected = json.loads(program_output("--format", "json", example("ieee13-601.toml")))
    for key in ("z_primitive", "z_phase", "y_phase"):
        assert np.array_equal(getattr(result, key), complex_matrix(expected[key])), key
    circuit, expected_circuit = result.circuits[0], expected["circuits"][0]
    assert circuit.name == expected_circuit["name"]
    assert np.array_equal(circuit.z012, complex_matrix(expected_circuit["z012"]))
    assert np.array_equal(circuit.y012, complex_matrix(expected_circuit["y012"]))
    for key in ("z1", "z0", "y1", "y0"):
        assert getattr(circuit, key) == complex(*expected_circuit[key]), key
    assert result.phase_order == expected["phase_order"]
    assert result.wires == expected["wires"]
    assert result.units == expected["units"]


@pytest.mark.parametrize("name", ["fields-500kv.toml", "drake-rating.toml"])
def test_units_are_the_programs_with_fields_and_rating(name):
    result = line_constants.compute(line_constants.read(example(name)))
    assert result.units == json.loads(program_output("--format", "json", example(name)))["units"]


@pytest.mark.parametrize("name", ["ieee13-601.toml", "double-circuit.toml", "tape-shield-lateral.toml"])
@pytest.mark.parametrize("form", ["text", "json", "csv"])
def test_writers_give_the_program_bytes(name, form):
    result = line_constants.compute(line_constants.read(example(name)), earth="deri", frequency=50)
    written = getattr(result, "to_" + form)()
    arguments = ["--format", form, "--earth", "deri", "--frequency", "50", example(name)]
    assert written == program_output(*arguments)


@pytest.mark.parametrize("form", ["opendss", "pandapower", "cim"])
def test_simulator_writers_give_the_program_bytes(form):
    result = line_constants.compute(line_constants.read(example("ieee13-601.toml")), earth="deri")
    written = getattr(result, "to_" + form)()
    assert written == program_output("--format", form, "--earth", "deri", example("ieee13-601.toml"))


def test_a_line_pandapower_cannot_take_raises():
    result = line_constants.compute(line_constants.read(example("rook-230kv-230mi.toml")))
    with pytest.raises(line_constants.LineFileError, match="has no ampacity"):
        result.to_pandapower()


@pytest.mark.parametrize("form", ["text", "json", "csv"])
def test_sweep_writers_give_the_program_bytes(form):
    line = line_constants.read(example("double-circuit.toml"))
    written = getattr(line_constants.sweep(line, 0.5, 2e5, 9, earth="carson-series"), "to_" + form)()
    arguments = ["--format", form, "--earth", "carson-series", "--sweep", "0.5:2e5:9", example("double-circuit.toml")]
    assert written == program_output(*arguments)


def test_height_changes_b_as_the_image_method_says():
    # One wire over a perfectly conducting plane: P = ln(2h/r) / (2 pi eps0)
    # per m, B = omega / P; in uS/km.
    data = {
        "units": "si",
        "frequency": 50,
        "conductors": {"solid": {"resistance": 0.1, "gmr": 7.0, "diameter": 20.0}},
        "wires": [{"phase": "a", "conductor": "solid", "x": 0.0, "y": 10.0}],
    }
    line = line_constants.Line.from_dict(data)
    epsilon0, radius = 8.8541878128e-12, 0.010
    for height in (10.0, 27.5, 3.0):
        line.wires[0].y = height
        b = line_constants.compute(line).y_phase[0, 0]
        expected = 2 * math.pi * 50 * 2 * math.pi * epsilon0 / math.log(2 * height / radius) * 1e3 * 1e6
        assert b.real == 0
        assert b.imag == pytest.approx(expected, rel=1e-13)


@pytest.mark.parametrize("path", sorted(EXAMPLES.glob("*.toml")), ids=lambda path: path.name)
def test_from_dict_of_a_files_data_equals_read_of_the_file(path):
    with open(path, "rb") as file:
        data = tomllib.load(file)
    from_dict = line_constants.Line.from_dict(data, name=str(path))
    read = line_constants.read(path)
    assert line_constants.compute(from_dict).to_json() == line_constants.compute(read).to_json()
    assert [(w.x, w.y, w.phase, w.circuit, w.conductor) for w in from_dict.wires] == [
        (w.x, w.y, w.phase, w.circuit, w.conductor) for w in read.wires
    ]


def test_sweep_equals_single_computations(line_601):
    results = line_constants.sweep(line_601, 1e-3, 1e9, 13, earth="carson-exact")
    assert len(results) == 13
    assert results.frequencies[0] == 1e-3 and results.frequencies[6] == 1e3 and results.frequencies[-1] == 1e9
    for frequency, swept in zip(results.frequencies, results):
        single = line_constants.compute(line_601, earth="carson-exact", frequency=frequency)
        assert swept.frequency == frequency
        for key in ("z_primitive", "z_phase", "y_phase"):
            assert np.array_equal(getattr(swept, key), getattr(single, key))
    assert line_601.frequency == 60 and line_601.earth_model == "carson-modified"


def test_arrays_dtype_shape_and_units():
    us = line_constants.read(example("double-circuit.toml"))
    result = line_constants.compute(us)
    for array, shape in ((result.z_primitive, (8, 8)), (result.z_phase, (6, 6)), (result.y_phase, (6, 6)),
                         (result.z012_line, (6, 6)), (result.circuits[1].z012, (3, 3))):
        assert array.dtype == np.complex128 and array.shape == shape and array.flags.c_contiguous
    assert not result.z_phase.flags.writeable
    assert np.all(result.y_phase.real == 0)
    assert line_constants.compute(line_constants.read(example("ieee13-601.toml"))).z012_line is None
    assert result.units == {"length": "mile", "impedance": "ohm/mile", "admittance": "uS/mile", "velocity": "km/s"}

    # The same line in si: per km, what is per mile divided by 1.609344.
    si = us.copy()
    si.units = "si"
    for wire in si.wires:
        wire.x, wire.y = wire.x * 0.3048, wire.y * 0.3048
    for conductor in si.conductors.values():
        conductor.gmr = conductor.gmr * 304.8
        conductor.diameter = conductor.diameter * 25.4
        conductor.resistance = conductor.resistance / 1.609344
    per_km = line_constants.compute(si)
    assert per_km.units["impedance"] == "ohm/km"
    np.testing.assert_allclose(per_km.z_phase * 1.609344, result.z_phase, rtol=1e-12)
    np.testing.assert_allclose(per_km.y_phase * 1.609344, result.y_phase, rtol=1e-12)


def test_four_threads_sweep_as_one():
    names = ["ieee13-601.toml", "ieee13-606.toml", "double-circuit.toml", "bundled-500kv.toml"]
    lines = [line_constants.read(example(name)) for name in names]

    def swept(line):
        return [result.z_phase for result in line_constants.sweep(line, 1, 1e6, 300, earth="deri")]

    alone = [swept(line) for line in lines]
    together = [None] * len(lines)

    def run(index):
        together[index] = swept(lines[index])

    threads = [threading.Thread(target=run, args=(index,)) for index in range(len(lines))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for one, other in zip(alone, together):
        assert len(one) == len(other) == 300
        assert all(np.array_equal(a, b) for a, b in zip(one, other))
