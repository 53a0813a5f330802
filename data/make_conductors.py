#!/usr/bin/env python3
"""Writes data/conductors.toml, the built-in conductor library, from the
conductor data set (conductors.csv, cables.csv, materials.csv and their
README, which name the source of every value).

    data/make_conductors.py DATA_SET_DIRECTORY > data/conductors.toml

The library is in US units (in, ft, ohm/mile): the IEEE test-feeder values
are published in them and reproduce the feeders only as published. Every
value is taken as its source publishes it (the `published` string of the
entry) and converted with exact factors (1 in = 25.4 mm, 1 ft = 304.8 mm,
1 mile = 1.609344 km = 5.28 kft) in decimal arithmetic, then written as the
double nearest the exact result, in the fewest digits that read back as it.
Where the data set keeps a value only in its metric column, converted from
a US source to six significant digits, the US value of at most four
significant digits that the column is the conversion of is taken.

An entry's `resistance` is the resistance its source publishes
(r_published) at the temperature the source states, `resistance_temperature`
(none where the source states none). Where the source also publishes a DC
resistance, `dc_resistance` is that value brought to the same temperature
by R(T) = R(T0) (1 + alpha (T - 20)) / (1 + alpha (T0 - 20)), alpha of the
conductor's material, as the entry's notes say. Conductors published by
their DC resistance alone (EN 50182, ASTER) carry `dc_resistance` at 20 C and
no `resistance` or `gmr`.
"""
import csv
import re
import sys
from decimal import Decimal, getcontext
from pathlib import Path

getcontext().prec = 50

INCH_MM = Decimal("25.4")
FOOT_MM = Decimal("304.8")
MILE_KM = Decimal("1.609344")
MILE_KFT = Decimal("5.28")

# Conductor material of each family, for the temperature coefficient.
FAMILY_MATERIAL = {"ACSR": "aluminum", "AAC": "aluminum", "AA": "aluminum", "Cu": "copper"}

# A number followed, somewhere later in its group, by a unit.
UNITS = ["ohm/mile", "ohm/mi", "ohm/kft", "mohm/km", "ohm/km", "ohm/m", "mm", "in", "ft", "m"]
NUMBER = re.compile(r"(?<![\w.])(\d+(?:\.\d+)?(?:E-?\d+)?)")
UNIT = re.compile(r"(?<![\w/])(" + "|".join(re.escape(u) for u in UNITS) + r")(?![\w/])")


def shortest(value):
    """The double nearest `value` (a Decimal or a string), in its fewest round-trip digits."""
    number = float(Decimal(value))
    return repr(int(number)) if number == int(number) and abs(number) < 1e15 else repr(number)


def toml_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def published_numbers(text):
    """Every (value, unit) of a `published_values` text: a number takes the first unit after it in its group."""
    found = []
    for group in text.split("|"):
        for match in NUMBER.finditer(group):
            unit = UNIT.search(group, match.end())
            if unit:
                found.append((Decimal(match.group(1)), unit.group(1)))
    return found


def length_mm(value, unit):
    return {"in": value * INCH_MM, "ft": value * FOOT_MM, "mm": value, "m": value * 1000}.get(unit)


def resistance_per_km(value, unit):
    return {"ohm/mile": value / MILE_KM, "ohm/mi": value / MILE_KM, "ohm/kft": value / Decimal("0.3048"),
            "mohm/km": value / 1000, "ohm/km": value, "ohm/m": value * 1000}.get(unit)


def as_us_length(value, unit, target):
    """A published length in inches (target "in") or feet (target "ft")."""
    if unit == target:
        return value
    millimetres = length_mm(value, unit)
    return millimetres / (INCH_MM if target == "in" else FOOT_MM)


def as_ohm_per_mile(value, unit):
    if unit in ("ohm/mile", "ohm/mi"):
        return value
    if unit == "ohm/kft":
        return value * MILE_KFT
    return resistance_per_km(value, unit) * MILE_KM


def six_digits(value):
    return Decimal(format(value, ".6g"))


def short_us_value(target, kind):
    """The US value of at most four significant digits whose conversion the data set's SI column (six
    significant digits) is, if there is one: the number a US source published where `published` lists
    none (a GMR read from another table)."""
    unit = {"length": ("in", "ft"), "resistance": ("ohm/mile",)}[kind]
    for us_unit in unit:
        convert = (lambda v: length_mm(v, us_unit)) if kind == "length" else (lambda v: resistance_per_km(v, us_unit))
        exact = target / convert(Decimal(1))
        for digits in range(1, 5):
            candidate = Decimal(format(exact, f".{digits}g"))
            if candidate > 0 and six_digits(convert(candidate)) == six_digits(target):
                return candidate, us_unit
    return None


def verbatim(csv_value, published, kind):
    """The published (value, unit) that the data set's SI column was converted from, or the column itself."""
    if not csv_value:
        return None
    target = Decimal(csv_value)
    convert = length_mm if kind == "length" else resistance_per_km
    for value, unit in published:
        si = convert(value, unit)
        if si is not None and si > 0 and abs(si - target) <= Decimal("6e-6") * target:
            return value, unit
    if len(target.normalize().as_tuple().digits) >= 5:
        short = short_us_value(target, kind)
        if short:
            return short
    return target, "mm" if kind == "length" else "ohm/km"


def corrected(resistance, t0, t, alpha):
    return resistance * (1 + alpha * (t - 20)) / (1 + alpha * (t0 - 20))


def read_materials(directory):
    materials = {}
    for row in csv.DictReader(open(directory / "materials.csv", newline="")):
        if row["material"] == "copper" and row["grade"].startswith("annealed"):
            materials["copper"] = row
        elif row["material"] == "aluminium" and row["grade"].startswith("EC"):
            materials["aluminum"] = row
    return materials


def entry_lines(row, materials, extra_notes=()):
    """The keys of one library conductor from a conductors.csv row, in US units."""
    published = published_numbers(row["published_values"])
    lines = []
    notes = [row["notes"]] if row["notes"] else []
    notes += list(extra_notes)

    def put(key, value):
        lines.append(f"{key} = {value}")

    if row["code_word"]:
        put("code_word", toml_string(row["code_word"]))
    put("family", toml_string(row["family"]))
    put("standard", toml_string(row["standard"]))
    put("size", toml_string(row["size"]))
    if row["stranding"]:
        put("stranding", toml_string(row["stranding"]))
    diameter = verbatim(row["outside_diameter_mm"], published, "length")
    put("diameter", shortest(as_us_length(*diameter, "in")))

    basis = row["r_published_basis"]
    material = FAMILY_MATERIAL.get(row["family"])
    alpha = Decimal(materials[material]["temp_coeff_20c_per_k"]) if material else None
    if material:
        put("material", toml_string(material))
    elif row["family"] == "AAAC":
        # The source's linear coefficient of the almelec conductor (notes).
        alpha = Decimal("0.0036")
        put("temperature_coefficient", "0.0036")

    dc_only = basis.startswith("DC 20 C")
    if dc_only:
        value, unit = verbatim(row["rdc20_ohm_per_km"], published, "resistance")
        put("dc_resistance", shortest(as_ohm_per_mile(value, unit)))
        put("resistance_temperature", "20")
        if row["gmr_mm"]:
            notes.append(f"Its computed GMR ({row['gmr_mm']} mm) is not a key: the conductor is given by its "
                         "DC resistance, and its internal impedance follows from it")
    else:
        value, unit = verbatim(row["r_published_ohm_per_km"], published, "resistance")
        put("resistance", shortest(as_ohm_per_mile(value, unit)))
        temperature = re.match(r"AC 60 Hz, (\d+) C", basis)
        if temperature:
            put("resistance_temperature", temperature.group(1))
        else:
            notes.append("Resistance: AC 60 Hz, temperature not stated by the source (no resistance_temperature)")
        gmr = verbatim(row["gmr_mm"], published, "length")
        if gmr:
            put("gmr", shortest(as_us_length(*gmr, "ft")))
        # A DC resistance the source publishes beside the AC one: at 25 C
        # (Handbook ACSR) or 20 C (AECH AAC).
        dc = re.search(r"DC(\d+)=(\d+(?:\.\d+)?)", row["published_values"])
        if dc and temperature and alpha is not None and row["code_word"] != "Bobolink":
            t0 = Decimal(dc.group(1))
            t = Decimal(temperature.group(1))
            unit = UNIT.search(row["published_values"], dc.end()).group(1)
            at_t0 = as_ohm_per_mile(Decimal(dc.group(2)), unit)
            put("dc_resistance", shortest(corrected(at_t0, t0, t, alpha)))
            notes.append(f"dc_resistance: the published DC {t0} C value {dc.group(2)} {unit} brought to {t} C by "
                         f"R(T) = R(T0) (1 + alpha (T - 20)) / (1 + alpha (T0 - 20)), alpha = {alpha}/K")
        elif row["code_word"] == "Bobolink":
            notes.append("No dc_resistance: the Handbook's DC 25 C value (35.1 mohm/km) is inconsistent with its "
                         "AC values")
    if row["core_diameter_mm"] and (dc_only or any("dc_resistance" in line for line in lines)):
        core = verbatim(row["core_diameter_mm"], published, "length")
        put("core_diameter", shortest(as_us_length(*core, "in")))
    elif row["core_diameter_mm"]:
        notes.append(f"Steel core diameter {row['core_diameter_mm']} mm")
    if row["ampacity_a"]:
        put("ampacity", row["ampacity_a"])
        if row["ampacity_conditions"]:
            notes.append("Ampacity: " + row["ampacity_conditions"])
    put("source", toml_string(row["source"]))
    put("published", toml_string(row["published_values"]))
    if notes:
        put("notes", toml_string(". ".join(n.rstrip(". ") for n in notes) + "."))
    return lines


def cable_lines(cable, phase, materials):
    """A cable: its phase conductor's keys, and its sheath as a `cable` table."""
    text = cable["published_values"]

    def inches(label):
        return re.search(r"(?:^|; )" + label + r"=(\d+(?:\.\d+)?) in", text).group(1)

    extra = [f"Cable of {cable['used_in']}: phase conductor \"{cable['phase_conductor']}\" "
             f"({cable['phase_conductor_strands']} strands)"]
    if cable["notes"]:
        extra.append(cable["notes"])
    lines = entry_lines(dict(phase, notes=phase["notes"], ampacity_a=cable["ampacity_a"],
                             ampacity_conditions="cable rating (OpenDSS NormAmps)" if cable["ampacity_a"] else "",
                             source=phase["source"] + "; cable: " + cable["source"],
                             published_values=phase["published_values"] + " | cable: " + text,
                             family=phase["family"]), materials, extra)
    lines[lines.index(f"family = {toml_string(phase['family'])}")] = (
        f"family = {toml_string(phase['family'] + ' cable, ' + cable['kind'])}")
    table = [f"kind = {toml_string(cable['kind'])}", f"outside_diameter = {shortest(inches('OD'))}"]
    if cable["kind"] == "concentric-neutral":
        strand = re.search(r"(\d+) x #\d+ Cu: d=(\d+(?:\.\d+)?) in, GMR=(\d+(?:\.\d+)?) ft, "
                           r"R=(\d+(?:\.\d+)?) ohm/mi", text)
        table += [f"strands = {strand.group(1)}", f"strand_resistance = {shortest(strand.group(4))}",
                  f"strand_gmr = {shortest(strand.group(3))}", f"strand_diameter = {shortest(strand.group(2))}"]
    else:
        thickness = re.search(r"tape (\d+) mil", text).group(1)
        table += [f"shield_diameter = {shortest(inches('tape OD'))}", f"shield_thickness = {thickness}"]
    table.append(f"permittivity = {shortest(cable['relative_permittivity'])}")
    return lines, table


def main():
    directory = Path(sys.argv[1])
    rows = list(csv.DictReader(open(directory / "conductors.csv", newline="")))
    cables = list(csv.DictReader(open(directory / "cables.csv", newline="")))
    materials = read_materials(directory)
    out = sys.stdout
    out.write("# The built-in conductor library of line-constants: every conductor of the conductor data set\n"
              "# (conductors.csv, cables.csv, materials.csv), each with its source. Written by\n"
              "# data/make_conductors.py from that data set; change the data set and run it again rather\n"
              "# than editing this file. US units: diameters in, GMR ft, resistances ohm/mile. `published`\n"
              "# holds each source's own numbers in its own units; `notes` what was chosen and why.\n\n")
    out.write('units = "us"\n')
    for name in ("aluminum", "copper"):
        row = materials[name]
        out.write(f"\n[materials.{name}]\n")
        out.write(f"temperature_coefficient = {shortest(row['temp_coeff_20c_per_k'])}\n")
        out.write(f"resistivity = {shortest(row['resistivity_20c_ohm_m'])}\n")
        out.write(f"grade = {toml_string(row['grade'])}\n")
        out.write(f"standard = {toml_string(row['standard'])}\n")
        out.write(f"source = {toml_string(row['source'])}\n")
    by_name = {row["name"]: row for row in rows}
    for row in rows:
        out.write(f"\n[conductors.{toml_string(row['name'])}]\n")
        out.write("\n".join(entry_lines(row, materials)) + "\n")
    for cable in cables:
        lines, table = cable_lines(cable, by_name[cable["phase_conductor"]], materials)
        out.write(f"\n[conductors.{toml_string(cable['name'])}]\n")
        out.write("\n".join(lines) + "\n")
        out.write(f"\n[conductors.{toml_string(cable['name'])}.cable]\n")
        out.write("\n".join(table) + "\n")


if __name__ == "__main__":
    main()
