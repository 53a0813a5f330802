#!/usr/bin/env python3
"""Compares two outputs of line-constants, JSON, CSV, an OpenDSS script (.dss)
or a CIM document (.xml), number by number.

    same_numbers.py EXPECTED ACTUAL [TOLERANCE]

Everything but the numbers must be the same: the keys, the strings, the
shape of every array, the CSV's text cells. Two numbers agree when they
differ by at most TOLERANCE (default 1e-12) times the largest magnitude in
the matrix they belong to: an element that is zero in exact arithmetic
(the off-diagonal of a balanced line's sequence matrix) comes out as
rounding noise of the matrix's size, and only that size says how close two
builds should be. Prints every disagreement, the first 20 in full; exits 1
if there is one.

A pandapower file (*.pandapower.json) holds one circuit's values in each
object: impedances are compared within the tolerance of the largest
impedance there, admittances of the largest admittance. An OpenDSS script
is compared as text, each parenthesised matrix number by number; a CIM
document as text, each property's number within the tolerance of the
largest impedance or admittance (by the property's name) in the document.
Line ends (LF or CR LF) do not matter there.

A sweep's CSV holds a quantity over the frequencies in each column, its
matrix. A propagation constant gamma = alpha + j beta stands in two columns
(alpha:X and beta:X, and alpha again in dB as attenuation:X): those are
compared within the tolerance of the largest |gamma|, as the real and
imaginary parts of any complex number are, since alpha, often a thousandth
of beta, carries the rounding of beta's size.
"""
import csv
import json
import math
import re
import sys


def magnitude(value):
    """The largest absolute number in a JSON value."""
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return 0.0
    if isinstance(value, (int, float)):
        return abs(value)
    if isinstance(value, list):
        return max((magnitude(v) for v in value), default=0.0)
    return max((magnitude(v) for v in value.values()), default=0.0)


class Comparison:
    def __init__(self, tolerance):
        self.tolerance = tolerance
        self.faults = []

    def numbers(self, expected, actual, scale, where):
        if not (math.isfinite(expected) and math.isfinite(actual)):
            if expected != actual:
                self.faults.append(f"{where}: {expected!r} against {actual!r}")
            return
        scale = max(scale, abs(expected), abs(actual))
        if abs(expected - actual) > self.tolerance * scale:
            self.faults.append(
                f"{where}: {expected!r} against {actual!r} "
                f"(differ by {abs(expected - actual) / scale:.2e} of {scale:.3g})")

    def json(self, expected, actual, scale=None, where="$"):
        number = (int, float)
        if isinstance(expected, number) and not isinstance(expected, bool):
            if isinstance(actual, number) and not isinstance(actual, bool):
                self.numbers(float(expected), float(actual), scale or 0.0, where)
            else:
                self.faults.append(f"{where}: a number against {actual!r}")
        elif isinstance(expected, list):
            if not isinstance(actual, list) or len(actual) != len(expected):
                self.faults.append(f"{where}: an array of {len(expected)} against {actual!r:.60}")
                return
            # The outermost array below an object is a matrix, a vector or
            # a complex number: its size is the scale of its numbers.
            if scale is None:
                scale = magnitude(expected)
            for i, (e, a) in enumerate(zip(expected, actual)):
                self.json(e, a, scale, f"{where}[{i}]")
        elif isinstance(expected, dict):
            if not isinstance(actual, dict) or list(actual) != list(expected):
                self.faults.append(f"{where}: keys {list(expected)} against {actual!r:.80}")
                return
            for key in expected:
                self.json(expected[key], actual[key], None, f"{where}.{key}")
        elif expected != actual:
            self.faults.append(f"{where}: {expected!r} against {actual!r}")

    def records(self, expected, actual):
        """pandapower standard types: one object of scalars per circuit."""
        if not isinstance(expected, dict) or not isinstance(actual, dict) or list(expected) != list(actual):
            self.faults.append(f"type names {list(expected)!r:.80} against {list(actual)!r:.80}")
            return
        for name, e_type in expected.items():
            a_type = actual[name]
            if not isinstance(e_type, dict) or not isinstance(a_type, dict) or list(e_type) != list(a_type):
                self.faults.append(f"{name}: keys {e_type!r:.80} against {a_type!r:.80}")
                continue
            scales = {}
            for key, value in e_type.items():
                if isinstance(value, (int, float)) and not isinstance(value, bool):
                    scales[pandapower_unit(key)] = max(scales.get(pandapower_unit(key), 0.0), abs(value))
            for key in e_type:
                self.json(e_type[key], a_type[key], scales.get(pandapower_unit(key), 0.0), f"{name}.{key}")

    def text(self, expected, actual, numbers):
        """Text whose numbers `numbers(text)` finds: (start, end, value, group) for each."""
        e_found, a_found = numbers(expected), numbers(actual)
        e_rest = [expected[0 if i == 0 else e_found[i - 1][1]:f[0]] for i, f in enumerate(e_found)]
        a_rest = [actual[0 if i == 0 else a_found[i - 1][1]:f[0]] for i, f in enumerate(a_found)]
        e_rest.append(expected[e_found[-1][1] if e_found else 0:])
        a_rest.append(actual[a_found[-1][1] if a_found else 0:])
        if e_rest != a_rest:
            for e, a in zip(e_rest, a_rest):
                if e != a:
                    first = next((i for i, (x, y) in enumerate(zip(e, a)) if x != y), min(len(e), len(a)))
                    start = max(0, first - 30)
                    self.faults.append(f"text {e[start:first + 30]!r} against {a[start:first + 30]!r}")
                    return
            self.faults.append(f"{len(e_found)} numbers against {len(a_found)}")
            return
        scales = {}
        for _, _, value, group in e_found:
            scales[group] = max(scales.get(group, 0.0), abs(value))
        for i, (e, a) in enumerate(zip(e_found, a_found)):
            self.numbers(e[2], a[2], scales[e[3]], f"number {i + 1} ({e[3]})")

    def csv(self, expected, actual):
        if len(expected) != len(actual):
            self.faults.append(f"{len(expected)} rows against {len(actual)}")
            return
        # A matrix is the rows that share a file and a matrix name; a sweep's
        # column is a quantity over the frequencies.
        sweep = expected and expected[0][:2] == ["file", "frequency"]
        scales = {}
        for row in expected[1:]:
            for c, cell in enumerate(row):
                value = as_number(cell)
                if value is not None:
                    key = c if sweep else (row[0], row[1])
                    scales[key] = max(scales.get(key, 0.0), abs(value))
        if sweep:
            self.gamma_scales(expected[0], scales)
        for r, (e_row, a_row) in enumerate(zip(expected, actual)):
            if len(e_row) != len(a_row):
                self.faults.append(f"row {r + 1}: {e_row} against {a_row}")
                continue
            for c, (e, a) in enumerate(zip(e_row, a_row)):
                e_value, a_value = as_number(e), as_number(a)
                where = f"row {r + 1}, column {c + 1}"
                if e_value is None or a_value is None:
                    if e != a:
                        self.faults.append(f"{where}: {e!r} against {a!r}")
                else:
                    key = c if sweep else (e_row[0], e_row[1])
                    self.numbers(e_value, a_value, scales.get(key, 0.0), where)


    @staticmethod
    def gamma_scales(header, scales):
        """Gives alpha:X, beta:X and attenuation:X of a sweep the scale of |gamma|."""
        column = {name: c for c, name in enumerate(header)}
        for name, c in column.items():
            if not name.startswith("alpha:") or "beta:" + name[6:] not in column:
                continue
            b = column["beta:" + name[6:]]
            alpha_scale = scales.get(c, 0.0)
            gamma_scale = max(alpha_scale, scales.get(b, 0.0))
            attenuation = column.get("attenuation:" + name[6:])
            if attenuation is not None and alpha_scale > 0.0:
                # attenuation:X is alpha:X times a unit's factor (dB per neper).
                scales[attenuation] = gamma_scale * scales.get(attenuation, 0.0) / alpha_scale
            scales[c] = scales[b] = gamma_scale


def pandapower_unit(key):
    """What a pandapower value is measured in: ohm, admittance, or itself."""
    if "_ohm_" in key:
        return "impedance"
    if "_nf_" in key or "_us_" in key:
        return "admittance"
    return key


NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def opendss_numbers(text):
    """The numbers of each parenthesised matrix, the matrix its group."""
    found = []
    for m, matrix in enumerate(re.finditer(r"\(([^()]*)\)", text)):
        for number in re.finditer(NUMBER, matrix.group(1)):
            found.append((matrix.start(1) + number.start(), matrix.start(1) + number.end(),
                          float(number.group()), f"matrix {m + 1}"))
    return found


CIM_UNITS = {"r": "impedance", "x": "impedance", "r0": "impedance", "x0": "impedance",
             "b": "admittance", "bch": "admittance", "gch": "admittance", "b0ch": "admittance",
             "g0ch": "admittance"}


def cim_numbers(text):
    """The numbers of impedance and admittance properties, grouped by unit."""
    found = []
    for m in re.finditer(r"<cim:\w+\.(\w+)>(" + NUMBER + r")</cim:", text):
        if m.group(1) in CIM_UNITS:
            found.append((m.start(2), m.end(2), float(m.group(2)), CIM_UNITS[m.group(1)]))
    return found


def as_number(cell):
    try:
        return float(cell)
    except ValueError:
        return None


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    expected_path, actual_path = sys.argv[1:3]
    comparison = Comparison(float(sys.argv[3]) if len(sys.argv) == 4 else 1e-12)
    with open(expected_path, newline="") as e, open(actual_path, newline="") as a:
        if expected_path.endswith(".csv"):
            comparison.csv(list(csv.reader(e)), list(csv.reader(a)))
        elif expected_path.endswith((".dss", ".xml")):
            numbers = opendss_numbers if expected_path.endswith(".dss") else cim_numbers
            comparison.text(e.read().replace("\r\n", "\n"), a.read().replace("\r\n", "\n"), numbers)
        elif expected_path.endswith(".pandapower.json"):
            comparison.records(json.load(e), json.load(a))
        else:
            comparison.json(json.load(e), json.load(a))
    for fault in comparison.faults[:20]:
        print(f"{actual_path}: {fault}")
    if len(comparison.faults) > 20:
        print(f"{actual_path}: and {len(comparison.faults) - 20} more")
    sys.exit(1 if comparison.faults else 0)


if __name__ == "__main__":
    main()
