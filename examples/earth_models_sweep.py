#!/usr/bin/env python3
"""Sweeps the double-circuit line from 1 Hz to 1 MHz with every earth model
and plots its zero-sequence resistance R0 and reactance X0 against frequency.

    PYTHONPATH=build/python python3 examples/earth_models_sweep.py earth-models.png

The zero sequence returns through the earth, so it is where the models
part: alike at power frequency, apart where the earth's skin depth comes
down to the line's height.
"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # headless: a file, no window
import matplotlib.pyplot as plt

import line_constants

# Drawn widest first, each dashed differently: where models agree, their
# curves lie on one another and each still shows.
EARTH_MODELS = {
    "carson-exact": ("-", 5),
    "carson-series": ("--", 3.5),
    "deri": (":", 2.5),
    "carson-modified": ("-.", 1.5),
}


def main(png):
    line = line_constants.read(Path(__file__).with_name("double-circuit.toml"))
    figure, (r0_axes, x0_axes) = plt.subplots(1, 2, figsize=(15, 9), dpi=100)
    for model, (style, width) in EARTH_MODELS.items():
        results = line_constants.sweep(line, 1, 1e6, 61, earth=model)
        z0 = [result.circuits[0].z0 for result in results]
        r0_axes.loglog(results.frequencies, [z.real for z in z0], style, linewidth=width, label=model)
        x0_axes.loglog(results.frequencies, [z.imag for z in z0], style, linewidth=width, label=model)
    units = results[0].units["impedance"]
    for axes, quantity in ((r0_axes, "R0"), (x0_axes, "X0")):
        axes.set_xlabel("frequency (Hz)")
        axes.set_ylabel(f"{quantity} of circuit 1 ({units})")
        axes.grid(True, which="both", alpha=0.3)
        axes.legend(title="earth model")
    figure.suptitle(f"{line.name}: zero-sequence impedance, {line.earth_resistivity:g} ohm-m earth")
    figure.savefig(png)
    print(f"{png}: R0 and X0 from 1 Hz to 1 MHz, {len(EARTH_MODELS)} earth models")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: earth_models_sweep.py OUTPUT.png")
    main(sys.argv[1])
