# The command line's options as keyword arguments of compute(), sweep() and
# compute_many(): each gives byte for byte what the program writes with the
# option, and leaves the line as it was; a bad one raises as a bad option
# does.
import json

import pytest

import line_constants
from conftest import example, program_output

# A line whose conductors are given by DC data, which --skin-effect turns
# to the tubular formula.
DC_DATA = """
units = "si"
frequency = 50
[conductors.tube]
dc_resistance = 0.0719
diameter = 27.7
core_diameter = 9.24
[[wires]]
phase = "a"
conductor = "tube"
x = -6
y = 20
[[wires]]
phase = "b"
conductor = "tube"
x = 0
y = 20
[[wires]]
phase = "c"
conductor = "tube"
x = 6
y = 20
"""

OPTIONS = [
    ("drake-rating.toml", {"fields": True, "ampacity": 90}, ["--fields", "--ampacity", "90"]),
    ("fields-500kv.toml", {"earth": "deri", "length": 10.0}, ["--earth", "deri", "--length", "10"]),
    ("ieee13-601.toml", {"earth_resistivity": 1000, "length": 5, "transposed": True},
     ["--earth-resistivity", "1000", "--length", "5", "--transposed"]),
    ("rook-230kv-230mi.toml", {"frequency": 50, "fields": True}, ["--frequency", "50", "--fields"]),
    ("drake-rating.toml", {"temperature": 50, "ampacity": 120.0}, ["--temperature", "50", "--ampacity", "120"]),
    ("dc-data.toml", {"skin_effect": True, "frequency": 1e4}, ["--skin-effect", "--frequency", "1e4"]),
]


def line_and_path(name, tmp_path):
    if name == "dc-data.toml":
        path = tmp_path / name
        path.write_text(DC_DATA)
        return line_constants.read(str(path)), str(path)
    return line_constants.read(example(name)), example(name)


@pytest.mark.parametrize("name, keywords, options", OPTIONS, ids=[row[0] for row in OPTIONS])
def test_each_keyword_gives_what_its_option_writes(name, keywords, options, tmp_path):
    line, path = line_and_path(name, tmp_path)
    plain = line_constants.compute(line).to_json()
    result = line_constants.compute(line, **keywords)
    assert result.to_json() == program_output("--format", "json", *options, path)
    assert result.to_json() != plain
    assert line_constants.compute(line).to_json() == plain  # the line itself is not changed
    many = line_constants.compute_many([line, line], threads=2, **keywords)
    assert [r.to_json() for r in many] == [result.to_json()] * 2
    if "frequency" not in keywords:
        swept = line_constants.sweep(line, 10, 1000, 3, **keywords)
        assert swept.to_json() == program_output("--format", "json", "--sweep", "10:1000:3", *options, path)


def test_the_fields_and_a_rating_are_asked_without_editing_the_line():
    line = line_constants.read(example("ieee13-601.toml"))
    line.voltage = 4.16
    assert line_constants.compute(line).fields is None and line_constants.compute(line).rating is None
    drake = line_constants.read(example("drake-rating.toml"))
    result = line_constants.compute(drake, fields=True, ampacity=90)
    assert result.fields["x"].shape == (245,)
    assert [rating["max_temperature"] for rating in result.rating] == [90.0]
    assert json.loads(result.to_json())["rating"][0]["ampacity"] == result.rating[0]["ampacity"]


@pytest.mark.parametrize(
    "keywords, error, message",
    [
        ({"ampacity": -300}, line_constants.LineFileError, "ampacity must be a temperature above -273.15 C"),
        ({"temperature": 2000}, line_constants.LineFileError, "temperature must be a temperature above"),
        ({"earth_resistivity": -1}, line_constants.LineFileError,
         "earth_resistivity must be a positive number of ohm-m, not -1"),
        ({"length": 0}, line_constants.LineFileError, "length must be a positive number of miles"),
        ({"fields": 1}, TypeError, "fields must be True or False, not int"),
        ({"transposed": "yes"}, TypeError, "transposed must be True or False, not str"),
        ({"ampacity": "75"}, TypeError, "ampacity must be a number, not str"),
        ({"earth": 3}, TypeError, "earth must be a string, not int"),
    ],
)
def test_a_bad_keyword_raises_as_a_bad_option_does(line_601, keywords, error, message):
    for call in (lambda: line_constants.compute(line_601, **keywords),
                 lambda: line_constants.compute_many([line_601], **keywords),
                 lambda: line_constants.sweep(line_601, 1, 10, 2, **keywords)):
        with pytest.raises(error) as raised:
            call()
        assert message in str(raised.value)


def test_the_new_keywords_are_keywords_only(line_601):
    with pytest.raises(TypeError):
        line_constants.compute(line_601, None, None, None, 1000.0)
