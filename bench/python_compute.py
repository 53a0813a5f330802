#!/usr/bin/env python3
"""What compute() costs from Python, against numpy doing the same formulas.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_compute.py

Times line_constants.compute() on configuration 601 of the IEEE 13-node
feeder (carson-modified), and a numpy implementation of what it computes
there: the primitive impedance by Carson's modified equations, the
potential coefficients of the image method, Kron reduction of the neutral,
the shunt admittance and the sequence matrices, the way a user would write
them without the module. The numpy version is here for the comparison only
and is checked against the module first. Each figure is the best of several
rounds of many calls, per call.
"""
import sys
import timeit
from pathlib import Path

import numpy as np

import line_constants

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "ieee13-601.toml"
MU0 = 4e-7 * np.pi
EPSILON0 = 8.8541878128e-12
FT, INCH, MILE = 0.3048, 0.0254, 1609.344


def numpy_601(x, y, resistance, gmr, radius, frequency=60.0, rho=100.0):
    """Z_abc (ohm/mile), Y_abc (uS/mile) and Z012 of a line whose last wire is
    its neutral; positions, GMR and radii in m, resistances in ohm/m."""
    omega = 2 * np.pi * frequency
    dx = x[:, None] - x[None, :]
    distance = np.hypot(dx, y[:, None] - y[None, :])
    image = np.hypot(dx, y[:, None] + y[None, :])
    np.fill_diagonal(distance, gmr)
    # Carson's equations with P = pi/8, Q = -0.0386 + ln(2/k)/2.
    k = image * np.sqrt(omega * MU0 / rho)
    z = (1j * omega * MU0 / (2 * np.pi) * np.log(image / distance)
         + omega * MU0 / np.pi * (np.pi / 8 + 1j * (-0.0386 + 0.5 * np.log(2 / k))))
    z[np.diag_indices_from(z)] += resistance
    # Potential coefficients with images in a perfectly conducting earth.
    np.fill_diagonal(distance, radius)
    p = np.log(image / distance) / (2 * np.pi * EPSILON0)
    # Kron reduction of the neutral.
    z_abc = z[:3, :3] - np.outer(z[:3, 3], z[3, :3]) / z[3, 3]
    p_abc = p[:3, :3] - np.outer(p[:3, 3], p[3, :3]) / p[3, 3]
    y_abc = 1j * omega * np.linalg.inv(p_abc)
    a = np.exp(2j * np.pi / 3)
    transform = np.array([[1, 1, 1], [1, a * a, a], [1, a, a * a]])
    z012 = np.linalg.solve(transform, z_abc @ transform)
    return z_abc * MILE, y_abc * MILE * 1e6, z012 * MILE


def best_per_call(function, calls):
    return min(timeit.repeat(function, number=calls, repeat=7)) / calls


def main():
    line = line_constants.read(EXAMPLE)
    result = line_constants.compute(line)
    wires = line.wires
    conductors = [line.conductors[wire.conductor] for wire in wires]
    arguments = (
        np.array([wire.x for wire in wires]) * FT,
        np.array([wire.y for wire in wires]) * FT,
        np.array([c.resistance for c in conductors]) / MILE,
        np.array([c.gmr for c in conductors]) * FT,
        np.array([c.diameter for c in conductors]) * INCH / 2,
    )
    z_abc, y_abc, z012 = numpy_601(*arguments)
    # The module's rows are a, b, c; the file's wires are b, a, c.
    order = [1, 0, 2]
    z_abc, y_abc = z_abc[np.ix_(order, order)], y_abc[np.ix_(order, order)]
    z012 = numpy_601(*(value[[1, 0, 2, 3]] for value in arguments))[2]
    agreement = max(
        np.max(np.abs(z_abc - result.z_phase)) / np.max(np.abs(result.z_phase)),
        np.max(np.abs(y_abc - result.y_phase)) / np.max(np.abs(result.y_phase)),
        np.max(np.abs(z012 - result.circuits[0].z012)) / np.max(np.abs(result.circuits[0].z012)),
    )
    assert agreement < 1e-9, agreement

    module = best_per_call(lambda: line_constants.compute(line), 20000)
    with_array = best_per_call(lambda: line_constants.compute(line).z_phase, 20000)
    numpy = best_per_call(lambda: numpy_601(*arguments), 2000)
    print(f"Python {sys.version.split()[0]}, numpy {np.__version__}; IEEE 13-node configuration 601, carson-modified")
    print(f"line_constants.compute(line)            {module * 1e6:8.2f} us per call (target <= 10)")
    print(f"line_constants.compute(line).z_phase    {with_array * 1e6:8.2f} us per call")
    print(f"numpy, the same formulas                {numpy * 1e6:8.2f} us per call "
          f"({numpy / module:.1f} times as long; largest difference {agreement:.1e} of the largest element)")


if __name__ == "__main__":
    main()
