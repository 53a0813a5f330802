# The conductor library from Python: the listing, user libraries searched
# before the built-in one, and a wire set to a library conductor by name.
import pytest

import line_constants
from conftest import example

OURS = (
    'units = "us"\n[conductors."Our Drake"]\ncode_word = "Drake"\nfamily = "ACSR"\nsource = "our own test"\n'
    'resistance = 0.2\ngmr = 0.03\ndiameter = 1.0\nresistance_temperature = 20\nmaterial = "aluminum"\n'
)
ONE_WIRE = '[[wires]]\nphase = "a"\nconductor = "drake"\nx = 0.0\ny = 30.0\n'


@pytest.fixture
def ours(tmp_path):
    path = tmp_path / "ours.toml"
    path.write_text(OURS)
    return path


def test_the_listing_finds_drake_with_its_published_values():
    [drake] = line_constants.conductors("DRAKE")
    assert (drake["name"], drake["code_word"], drake["family"]) == ("795 kcmil 26/7 ACSR", "Drake", "ACSR")
    # ASTM B232 diameter and GMR (in, ft); AC resistance at 75 C of the IEEE 738
    # Annex B example, 8.688e-5 ohm/m, per mile; Southwire's 907 A.
    assert (drake["diameter"], drake["gmr"], drake["ampacity"]) == (1.107, 0.0373, 907.0)
    assert drake["resistance"] == pytest.approx(8.688e-5 * 1609.344, rel=1e-12)
    assert drake["resistance_temperature"] == 75.0
    assert drake["units"] == {"diameter": "in", "gmr": "ft", "resistance": "ohm/mile"}
    assert drake["library"] == "built-in conductor library" and "IEEE 738" in drake["source"]
    everything = line_constants.conductors()
    assert len(everything) > 20 and drake in everything
    assert line_constants.conductors("no such conductor") == []


def test_a_user_library_shadows_a_built_in_name(ours):
    listed = line_constants.conductors("drake", library=ours)
    assert [entry["name"] for entry in listed] == ["Our Drake", "795 kcmil 26/7 ACSR"]
    assert listed[0]["library"] == str(ours)

    built_in = line_constants.loads(ONE_WIRE, name="line.toml")
    assert built_in.wires[0].conductor == "795 kcmil 26/7 ACSR"
    for shadowed in (line_constants.loads(ONE_WIRE, name="line.toml", library=ours),
                     line_constants.loads(ONE_WIRE, name="line.toml", library=[str(ours)]),
                     line_constants.loads(f'library = ["{ours.name}"]\n' + ONE_WIRE, name=str(ours.parent / "l.toml"))):
        assert shadowed.wires[0].conductor == "Our Drake"
        assert shadowed.conductors["Our Drake"].resistance == 0.2

    # A wire set from Python searches the line's libraries first too.
    line = line_constants.read(example("ieee13-601.toml"), library=ours)
    line.wires[1].conductor = "DRAKE"
    assert line.wires[1].conductor == "Our Drake"
    evaluated = line_constants.compute(line).line  # keeps the libraries
    evaluated.wires[2].conductor = "drake"
    assert evaluated.wires[2].conductor == "Our Drake"
    other = line_constants.read(example("ieee13-601.toml"))
    other.wires[1].conductor = "DRAKE"
    other.wires[2].conductor = "drake"  # taken in once
    assert other.wires[1].conductor == other.wires[2].conductor == "795 kcmil 26/7 ACSR"
    assert len(other.conductors) == 3 and other.conductors["795 kcmil 26/7 ACSR"].gmr == 0.0373


def test_a_wire_set_to_a_library_conductor_computes_as_the_file_naming_it(tmp_path):
    text = open(example("ieee13-601.toml")).read()
    path = tmp_path / "drake.toml"
    path.write_text(text.replace('conductor = "556,500 26/7 ACSR"', 'conductor = "Drake"'))
    expected = line_constants.compute(line_constants.read(path)).z_phase
    line = line_constants.read(example("ieee13-601.toml"))
    for wire in line.wires[:3]:
        wire.conductor = "Drake"
    assert (line_constants.compute(line).z_phase == expected).all()


def test_an_unknown_conductor_name_suggests_the_nearest(line_601):
    with pytest.raises(line_constants.LineFileError) as raised:
        line_601.wires[0].conductor = "Draek"
    error = raised.value
    assert (error.file, error.line, error.column) == (example("ieee13-601.toml"), None, None)
    assert error.message.startswith('wires[0].conductor: unknown conductor "Draek"; the line has "4/0 6/1 ACSR", "556,500 26/7 ACSR", and')
    assert 'nearest: "Drake"' in error.message
    assert line_601.wires[0].conductor == "556,500 26/7 ACSR" and len(line_601.conductors) == 2


def test_a_bad_library_names_its_place(tmp_path):
    bad = tmp_path / "bad.toml"
    bad.write_text('units = "us"\n[conductors.x]\nresistance = -1\ngmr = 0.03\ndiameter = 1.0\n')
    with pytest.raises(line_constants.LineFileError) as raised:
        line_constants.conductors(library=bad)
    assert (raised.value.file, raised.value.line) == (str(bad), 3)
    with pytest.raises(FileNotFoundError):
        line_constants.read(example("ieee13-601.toml"), library=tmp_path / "missing.toml")
