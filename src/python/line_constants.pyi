# Type stub of the module line_constants (src/python): its public names and
# their types, for type checkers and editors.
from os import PathLike
from typing import Any, Iterable, Iterator, Literal, NotRequired, Optional, Sequence, TypedDict, Union, overload

import numpy as np
import numpy.typing as npt

ComplexArray = npt.NDArray[np.complex128]
Path = Union[str, bytes, PathLike[str], PathLike[bytes]]
# A conductor library file, or several, searched in order before the built-in library.
Libraries = Optional[Union[Path, Sequence[Path]]]

class LineFileError(ValueError):
    file: Optional[str]
    line: Optional[int]
    column: Optional[int]
    message: str
    def __init__(
        self,
        text: str,
        file: Optional[str] = ...,
        line: Optional[int] = ...,
        column: Optional[int] = ...,
        message: Optional[str] = ...,
    ) -> None: ...

class Bundle(TypedDict):
    count: int
    spacing: float

class Label(TypedDict, total=False):
    circuit: Optional[str]
    phase: str
    cable_of: int

class Units(TypedDict):
    length: str
    impedance: str
    admittance: str
    velocity: str
    field_position: NotRequired[str]
    electric_field: NotRequired[str]
    magnetic_field: NotRequired[str]

class FieldPeakE(TypedDict):
    x: float
    e_rms: float

class FieldPeakB(TypedDict):
    x: float
    b_rms: float

class FieldEdge(TypedDict):
    x: float
    e_rms: float
    e_max: float
    b_rms: float
    b_max: float

FloatArray = npt.NDArray[np.float64]

class Fields(TypedDict):
    height: float
    x: FloatArray
    e_rms: FloatArray
    e_max: FloatArray
    b_rms: FloatArray
    b_max: FloatArray
    e_peak: FieldPeakE
    b_peak: FieldPeakB
    edges: list[FieldEdge]

class Mode(TypedDict):
    propagation_constant: complex
    velocity: float
    attenuation: float

class _ConductorRating(TypedDict):
    conductor: str
    method: Literal["ieee738", "cigre601"]
    max_temperature: float
    ampacity: float
    convection: float
    radiation: float
    solar: float
    resistance: float

class ConductorRating(_ConductorRating, total=False):
    temperature: float

class Totals(TypedDict):
    z: ComplexArray
    y: ComplexArray

class ExactPi(TypedDict):
    z: ComplexArray
    y_each_end: ComplexArray

class SequencePi(TypedDict):
    z1: complex
    z0: complex
    y1_each_end: complex
    y0_each_end: complex

class ListingUnits(TypedDict):
    diameter: str
    gmr: str
    resistance: str

class LibraryConductor(TypedDict):
    name: str
    code_word: Optional[str]
    family: str
    library: str
    units: ListingUnits
    diameter: Optional[float]
    gmr: Optional[float]
    resistance: Optional[float]
    resistance_temperature: Optional[float]
    dc_resistance: Optional[float]
    core_diameter: Optional[float]
    ampacity: Optional[float]
    source: str

class Wire:
    x: float
    y: float
    circuit: Optional[str]
    phase: str
    conductor: str
    bundle: Bundle
    @property
    def index(self) -> int: ...

class Conductor:
    @property
    def name(self) -> str: ...
    resistance: float
    gmr: float
    diameter: float
    ampacity: Optional[float]
    dc_resistance: Optional[float]
    core_diameter: float
    resistance_temperature: Optional[float]
    temperature_coefficient: Optional[float]
    @property
    def cable(self) -> Optional[dict[str, Any]]: ...

class Line:
    file: str
    name: str
    units: str
    frequency: float
    earth_resistivity: float
    earth_model: str
    temperature: Optional[float]
    skin_effect: bool
    length: Optional[float]
    voltage: Optional[float]
    transposition: str
    @property
    def wires(self) -> list[Wire]: ...
    @property
    def conductors(self) -> dict[str, Conductor]: ...
    @staticmethod
    def from_dict(data: dict[str, Any], name: str = ..., library: Libraries = ...) -> Line: ...
    def copy(self) -> Line: ...
    def __copy__(self) -> Line: ...
    def __deepcopy__(self, memo: dict[Any, Any]) -> Line: ...

class Circuit:
    @property
    def name(self) -> str: ...
    @property
    def z012(self) -> ComplexArray: ...
    @property
    def y012(self) -> ComplexArray: ...
    @property
    def z1(self) -> complex: ...
    @property
    def z0(self) -> complex: ...
    @property
    def y1(self) -> complex: ...
    @property
    def y0(self) -> complex: ...
    @property
    def characteristic_impedance(self) -> complex: ...
    @property
    def surge_impedance(self) -> Optional[float]: ...
    @property
    def propagation_constant(self) -> complex: ...
    @property
    def velocity(self) -> float: ...
    @property
    def sil(self) -> Optional[float]: ...
    @property
    def exact_pi(self) -> Optional[SequencePi]: ...

class Result:
    @property
    def file(self) -> str: ...
    @property
    def name(self) -> str: ...
    @property
    def units(self) -> Units: ...
    @property
    def frequency(self) -> float: ...
    @property
    def earth_resistivity(self) -> float: ...
    @property
    def earth_model(self) -> str: ...
    @property
    def temperature(self) -> Optional[float]: ...
    @property
    def length(self) -> Optional[float]: ...
    @property
    def voltage(self) -> Optional[float]: ...
    @property
    def transposition(self) -> str: ...
    @property
    def line(self) -> Line: ...
    @property
    def wires(self) -> list[Label]: ...
    @property
    def phase_order(self) -> list[Label]: ...
    @property
    def z_primitive(self) -> ComplexArray: ...
    @property
    def z_phase(self) -> ComplexArray: ...
    @property
    def y_phase(self) -> ComplexArray: ...
    @property
    def z012_line(self) -> Optional[ComplexArray]: ...
    @property
    def circuits(self) -> list[Circuit]: ...
    @property
    def modes(self) -> list[Mode]: ...
    @property
    def rating(self) -> Optional[list[ConductorRating]]: ...
    @property
    def totals(self) -> Optional[Totals]: ...
    @property
    def exact_pi(self) -> Optional[ExactPi]: ...
    @property
    def fields(self) -> Optional[Fields]: ...
    def to_text(self) -> str: ...
    def to_json(self) -> str: ...
    def to_csv(self) -> str: ...
    def to_opendss(self) -> str: ...
    def to_pandapower(self) -> str: ...
    def to_cim(self) -> str: ...

class Sweep:
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Result: ...
    def __iter__(self) -> Iterator[Result]: ...
    @property
    def frequencies(self) -> npt.NDArray[np.float64]: ...
    def to_text(self) -> str: ...
    def to_json(self) -> str: ...
    def to_csv(self) -> str: ...

# The results of compute_many(), a Result per line; the matrices stacked,
# shape (n, k, k), when every line has the same phase order (else None).
class Results:
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Result: ...
    def __iter__(self) -> Iterator[Result]: ...
    @property
    def z_phase(self) -> Optional[ComplexArray]: ...
    @property
    def y_phase(self) -> Optional[ComplexArray]: ...
    @property
    def z012_line(self) -> Optional[ComplexArray]: ...
    @property
    def phase_order(self) -> Optional[list[Label]]: ...

# A line file gives a Line, an OpenDSS script (.dss) a list of them.
def read(path: Path, library: Libraries = ...) -> Union[Line, list[Line]]: ...
@overload
def loads(text: str, name: str = ..., *, format: Literal["toml"], library: Libraries = ...) -> Line: ...
@overload
def loads(text: str, name: str = ..., *, format: Literal["dss"], library: Libraries = ...) -> list[Line]: ...
@overload
def loads(
    text: str, name: str = ..., format: Optional[str] = ..., library: Libraries = ...
) -> Union[Line, list[Line]]: ...
# The keyword arguments after `*` are the command line's options of the
# same names (--earth-resistivity, --length, --transposed, --skin-effect,
# --fields, --ampacity C).
def compute(
    line: Line,
    earth: Optional[str] = ...,
    frequency: Optional[float] = ...,
    temperature: Optional[float] = ...,
    *,
    earth_resistivity: Optional[float] = ...,
    length: Optional[float] = ...,
    transposed: bool = ...,
    skin_effect: bool = ...,
    fields: bool = ...,
    ampacity: Optional[float] = ...,
) -> Result: ...
def compute_many(
    lines: Iterable[Line],
    earth: Optional[str] = ...,
    frequency: Optional[float] = ...,
    temperature: Optional[float] = ...,
    threads: Optional[int] = ...,
    *,
    earth_resistivity: Optional[float] = ...,
    length: Optional[float] = ...,
    transposed: bool = ...,
    skin_effect: bool = ...,
    fields: bool = ...,
    ampacity: Optional[float] = ...,
) -> Results: ...
def sweep(
    line: Line,
    start: float,
    stop: float,
    points: int,
    earth: Optional[str] = ...,
    *,
    earth_resistivity: Optional[float] = ...,
    length: Optional[float] = ...,
    temperature: Optional[float] = ...,
    transposed: bool = ...,
    skin_effect: bool = ...,
    fields: bool = ...,
    ampacity: Optional[float] = ...,
) -> Sweep: ...
def conductors(pattern: str = ..., library: Libraries = ...) -> list[LibraryConductor]: ...
