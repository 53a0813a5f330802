#!/usr/bin/env bash
# Measures line-constants as built for release, and its engine in-process:
#
#   - one run of line-constants on examples/ieee13-601.toml, its text output shown;
#   - its median wall time over RUNS interleaved runs against the literal
#     floor: a dynamically linked C program that writes the same output with
#     one fputs. Target: wall time <= 1.25 x the literal floor;
#   - in the same interleaved runs, the same line with its conductors named
#     from the built-in library (bench/lines/ieee13-601-library.toml), and
#     the listing of the library's conductors named like Drake
#     (--conductors drake), each against the run with the conductors
#     written out. Targets: each <= 1.10 x that run;
#   - a 1,000-point sweep of the double circuit in JSON against the same
#     file given 1,000 times. Target: <= 1.10 x;
#   - the engine's time per line (bench/engine_benchmark.cpp, Google
#     Benchmark): configuration 601 and the double-circuit example with each
#     earth model, a 1,000-point frequency sweep of the double circuit, one
#     conductor's internal impedance and the whole-line model. Targets: the
#     internal impedance <= 1 us at each frequency measured, configuration
#     601 by carson-modified (admittance and sequence matrices included)
#     <= 1.5 us, the sweep by Carson's series with skin effect <= 50 ms, the
#     modes and exact pi of the double circuit <= 10 us;
#   - compute_many() from Python (bench/python_batch.py), configuration 601
#     2,000 times: per line against a compute() call, target <= 0.5 x, and
#     against the engine's in-process time for the same work (the
#     evaluation step), target <= 1.2 x; and on two threads against one,
#     target <= 0.6 x.
#
# A missed target is printed with by how much and why it is missed.
#
# Exits non-zero if a target is missed.
#
# Usage: bash bench/line_constants.sh [RUNS]   (RUNS: timed runs of each, default 400, at least 200)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-400}
work=$root/build-bench-line-constants
if [ "$runs" -lt 200 ]; then
  echo "line_constants.sh: RUNS must be at least 200" >&2
  exit 2
fi

packages=(gcc g++ cmake make python3 libeigen3-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  libfmt-dev libboost-math-dev libbenchmark-dev python3-dev pybind11-dev python3-numpy)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

rm -rf "$work"
mkdir -p "$work"
cmake -S "$root" -B "$work/release" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DLINE_IMPEDANCE_TESTS=OFF -DLINE_CONSTANTS_BENCHMARK=ON -DLINE_CONSTANTS_PYTHON=ON >/dev/null
cmake --build "$work/release" -j 2 --target line-constants engine_benchmark line_constants_python >/dev/null
gcc -O2 "$root/bench/interleave.c" -o "$work/interleave"

program=$work/release/line-constants
line_file=examples/ieee13-601.toml
"$program" "$line_file" >"$work/ieee13-601.txt"

# The literal floor: the same bytes from one string literal, one fputs.
python3 - "$root/bench" "$work/ieee13-601.txt" "$work/literal_floor.c" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
from make_floors import c_string
with open(sys.argv[2], newline="") as f:
    output = f.read()
with open(sys.argv[3], "w") as f:
    f.write("#include <stdio.h>\n\nint main(void) {\n")
    f.write("  fputs(" + c_string(output) + ", stdout);\n  return 0;\n}\n")
PYTHON
gcc -O2 "$work/literal_floor.c" -o "$work/literal_floor"
literal=$work/literal_floor
"$literal" | cmp - "$work/ieee13-601.txt"

echo "machine: $(nproc) cores"
echo
echo "line-constants $line_file:"
cat "$work/ieee13-601.txt"

# Runs from the source directory, so that the program reads the line file by
# the relative path it names in its output.
times=$work/times-line-constants.txt
library_file=bench/lines/ieee13-601-library.toml
"$work/interleave" "$runs" -- "$program" "$line_file" -- "$literal" -- "$program" "$library_file" \
  -- "$program" --conductors drake >"$times"
t_program=$(sed -n 1p "$times" | cut -d' ' -f1)
t_literal=$(sed -n 2p "$times" | cut -d' ' -f1)
t_library=$(sed -n 3p "$times" | cut -d' ' -f1)
t_listing=$(sed -n 4p "$times" | cut -d' ' -f1)
echo
echo "$runs interleaved runs of each"
printf '%-30s %11s us\n' "line-constants ieee13-601" "$t_program" "literal floor (dynamic)" "$t_literal" \
  "the same, library conductors" "$t_library" "--conductors drake" "$t_listing"
missed=0
# ratio LABEL NUMERATOR DENOMINATOR LIMIT: prints NUMERATOR / DENOMINATOR
# against its target (<= LIMIT); a miss is counted.
ratio() {
  awk -v label="$1" -v n="$2" -v d="$3" -v limit="$4" 'BEGIN {
    r = n / d; met = r <= limit
    printf "%-32s %.3f (target <= %.2f) %s\n", label ":", r, limit, met ? "met" : "MISSED"
    exit !met
  }' || missed=1
}
ratio "wall time / literal floor" "$t_program" "$t_literal" 1.25
ratio "library / written out" "$t_library" "$t_program" 1.10
ratio "--conductors / written out" "$t_listing" "$t_program" 1.10

# A sweep written as it is made: the JSON of the double circuit at 1,000
# frequencies against the JSON of the same file given 1,000 times (one
# frequency each), the median of 9 interleaved runs of each. Target: the
# sweep <= 1.10 x the separate files.
files=()
for _ in $(seq 1000); do files+=(examples/double-circuit.toml); done
"$work/interleave" 9 -- "$program" --format json --sweep 1:1e6:1000 examples/double-circuit.toml \
  -- "$program" --format json "${files[@]}" >"$work/times-sweep.txt"
t_sweep=$(sed -n 1p "$work/times-sweep.txt" | cut -d' ' -f1)
t_files=$(sed -n 2p "$work/times-sweep.txt" | cut -d' ' -f1)
echo
printf '%-30s %11s us\n' "sweep of 1,000 points, JSON" "$t_sweep" "1,000 files, JSON" "$t_files"
ratio "sweep / separate files" "$t_sweep" "$t_files" 1.10

# The engine in-process, one compute_line_constants call per line.
"$work/release/engine_benchmark" --benchmark_format=json --benchmark_out="$work/engine_benchmark.json" \
  --benchmark_out_format=json >/dev/null 2>"$work/engine_benchmark.err"
echo
python3 - "$work/engine_benchmark.json" <<'PYTHON' || missed=1
import json
import sys
with open(sys.argv[1]) as f:
    results = json.load(f)
to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
print("engine, in-process (Google Benchmark): time per line")
print("%-48s %14s %14s" % ("", "CPU ns/line", "wall ns/line"))
per_line = {}
for b in results["benchmarks"]:
    if "error_message" in b:
        print("%-36s %s" % (b["name"], "error: " + b["error_message"]))
        continue
    # items_per_second counts lines: a sweep iteration is 1,000 of them.
    lines = b["items_per_second"] * b["cpu_time"] * to_ns[b["time_unit"]] / 1e9
    scale = to_ns[b["time_unit"]] / round(lines)
    print("%-48s %14.0f %14.0f" % (b["name"], b["cpu_time"] * scale, b["real_time"] * scale))
    per_line[b["name"]] = b["cpu_time"] * scale
# The engine's targets, in CPU ns per line: one conductor's internal
# impedance at one frequency; configuration 601; the 1,000-point sweep with skin effect (50 ms
# in all); the modes and exact pi of the double circuit.
# Each with why it is missed, when it is.
targets = [("internal_impedance/", 1000.0, "internal impedance, each frequency",
            "the continued fractions of K near x = 7 take some 33 steps"),
           ("ieee13_601/carson-modified", 1500.0, "configuration 601, carson-modified",
            "what is left is the arithmetic (some 30 logarithms and 30 hypotenuses, the LU "
            "factorisations with their condition estimates, the sequence transforms), the "
            "description's checks and the result's own matrices and labels on the heap"),
           ("double_circuit_skin_effect_sweep/carson-series", 50000.0, "skin-effect sweep, per frequency",
            "Carson's series in 113-bit arithmetic where neither the quadrature nor the expansion reaches 1e-12"),
           ("double_circuit_whole_line", 10000.0, "whole line (modes, exact pi)",
            "Eigen's general complex eigensolver (Schur form and eigenvectors) takes some 7 us for the 6-by-6 "
            "Z Y, whose rounding any other eigensolver would change: the attenuation, some 1e-3 of |gamma|, "
            "would then move by far more than the 1e-15 of itself the results are held to")]
missed = 0
print()
for prefix, limit, what, why in targets:
    worst = max(t for name, t in per_line.items() if name.startswith(prefix))
    met = worst <= limit
    missed += not met
    print("%-36s %9.0f ns (target <= %.0f) %s" % (what + ":", worst, limit, "met" if met else "MISSED"))
    if not met:
        print("%-36s %9.0f ns over (%.0f%%): %s" % ("", worst - limit, 100.0 * (worst / limit - 1.0), why))
sys.exit(1 if missed else 0)
PYTHON

# compute_many() from Python against the engine in-process, and on two
# threads against one.
echo
PYTHONPATH=$work/release/python /usr/bin/python3 "$root/bench/python_batch.py" "$work/release/engine_benchmark" ||
  missed=1

[ "$missed" -eq 0 ]
