# The type stub (src/python/line_constants.pyi) as a type checker reads it:
# itself, and a script using the module as the docstrings do. Skipped where
# mypy is not installed (Debian: python3-mypy).
import os
from pathlib import Path

import pytest

USE = '''
import line_constants

line: line_constants.Line = line_constants.loads("", format="toml", library=["ours.toml"])
lines: list[line_constants.Line] = line_constants.loads("", format="dss")
either = line_constants.read("feeder.dss", library="ours.toml")
result = line_constants.compute(line, earth="deri", frequency=50.0, temperature=75.0)
attenuation: float = result.modes[0]["attenuation"]
if result.exact_pi is not None:
    z = result.exact_pi["z"] @ result.z_phase
sil: float | None = result.circuits[0].sil
gamma: complex = result.circuits[0].propagation_constant
gmr: float | None = line_constants.conductors("drake")[0]["gmr"]
line.wires[0].conductor = "Drake"
swept = [r.to_json() for r in line_constants.sweep(line, 1, 1e6, 7)]
rated = line_constants.compute(line, fields=True, ampacity=75.0, length=2.0, transposed=True)
if rated.rating is not None and rated.fields is not None:
    ampacity: float = rated.rating[0]["ampacity"] + rated.fields["e_rms"][0]
many = line_constants.compute_many([line], threads=2, earth_resistivity=1000.0, skin_effect=True)
hot = line_constants.sweep(line, 1, 1e3, 4, temperature=75.0, fields=True)
'''


def test_a_type_checker_accepts_the_stub_and_its_use(tmp_path, monkeypatch):
    api = pytest.importorskip("mypy.api")
    stub = Path(__file__).resolve().parents[2] / "src" / "python" / "line_constants.pyi"
    monkeypatch.setenv("MYPYPATH", str(stub.parent))
    use = tmp_path / "use.py"
    # A wrong use is caught: the stub is the one read.
    use.write_text(USE + 'wrong: str = line_constants.compute(line).circuits[0].velocity\n')
    out, err, status = api.run(["--strict", "--no-incremental", "--cache-dir", os.devnull, str(stub), str(use)])
    assert status == 1 and out.count("error:") == 1 and 'has type "float"' in out, out + err
