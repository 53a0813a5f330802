#!/usr/bin/env python3
"""compute_many() against compute() and the engine in-process, and on one thread against two.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_batch.py ENGINE_BENCHMARK [LINES]

ENGINE_BENCHMARK is the engine's benchmark program (bench/engine_benchmark.cpp),
whose row ieee13_601_evaluated/carson-modified is the engine's in-process
time for configuration 601 of the IEEE 13-node feeder through the
evaluation step: what compute() and compute_many() ask of each line.
LINES copies of that line (default 2,000) are computed by compute() one
call each, and by compute_many() on one thread and on two, interleaved
with that row in each of 9 rounds, so that all see the machine alike; each
figure is the median of the rounds, per line. Targets:

    compute_many, one thread, CPU per line  <= 0.50 x compute(), CPU per call
    compute_many, one thread, CPU per line  <= 1.20 x ENGINE_NS
    two threads / one thread, wall          <= 0.60

Exits non-zero if a target is missed. The first two compare CPU time with
CPU time (the process's, all its threads; Google Benchmark's CPU time for
the engine), as wall time on a machine that other work also uses counts
that work too. The third is the wall time a user waits for: on such a
machine the second thread gains only what the other work leaves it.
"""
import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

import line_constants

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "ieee13-601.toml"
ROUNDS = 9


def per_line_ns(lines, threads):
    """Wall and CPU time of one compute_many() (threads None: compute() of each line), ns per line."""
    wall, cpu = time.perf_counter_ns(), time.process_time_ns()
    if threads is None:
        results = [line_constants.compute(line) for line in lines]
    else:
        results = line_constants.compute_many(lines, threads=threads)
    cpu, wall = time.process_time_ns() - cpu, time.perf_counter_ns() - wall
    assert len(results) == len(lines)
    return wall / len(lines), cpu / len(lines)


def engine_time(benchmark):
    """The engine's CPU time for the line through the evaluation step, ns."""
    run = subprocess.run([benchmark, "--benchmark_filter=^ieee13_601_evaluated/", "--benchmark_min_time=0.2",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True)
    (row,) = json.loads(run.stdout)["benchmarks"]
    return row["cpu_time"] * {"ns": 1.0, "us": 1e3, "ms": 1e6}[row["time_unit"]]


def target(label, value, operator, limit):
    met = value <= limit if operator == "<=" else value < limit
    print("%-32s %.3f (target %s %.2f) %s" % (label + ":", value, operator, limit, "met" if met else "MISSED"))
    return met


def main():
    benchmark = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    line = line_constants.read(EXAMPLE)
    lines = [line.copy() for _ in range(count)]
    per_line_ns(lines, 1)  # warm up
    calls, one, two, engine = [], [], [], []
    for _ in range(ROUNDS):
        engine.append(engine_time(benchmark))
        calls.append(per_line_ns(lines, None))
        one.append(per_line_ns(lines, 1))
        two.append(per_line_ns(lines, 2))
    engine_ns = statistics.median(engine)
    call_wall, call_cpu = (statistics.median(t[i] for t in calls) for i in (0, 1))
    one_wall, one_cpu = (statistics.median(t[i] for t in one) for i in (0, 1))
    two_wall, two_cpu = (statistics.median(t[i] for t in two) for i in (0, 1))
    print(f"compute_many of {count} lines (configuration 601), median of {ROUNDS} interleaved rounds")
    print("%-48s %14s %14s" % ("", "CPU ns/line", "wall ns/line"))
    print("%-48s %14.0f %14s" % ("engine in-process (evaluate_line)", engine_ns, ""))
    print("%-48s %14.0f %14.0f" % ("compute(), one call per line", call_cpu, call_wall))
    print("%-48s %14.0f %14.0f" % ("compute_many, threads=1", one_cpu, one_wall))
    print("%-48s %14.0f %14.0f" % ("compute_many, threads=2", two_cpu, two_wall))
    halved = target("compute_many / compute() (CPU)", one_cpu / call_cpu, "<=", 0.50)
    if not halved:
        print("%-32s %.0f ns over: compute() itself is the engine's time and the call's own; compute_many can "
              "take off only the call's own, not the engine's %.0f ns" % ("", one_cpu - 0.5 * call_cpu, engine_ns))
    met = target("compute_many / engine (CPU)", one_cpu / engine_ns, "<=", 1.20)
    if not met:
        print("%-32s %.0f ns over: the module's own work per line (its description copied in, its report "
              "out, each a Python object's worth of heap blocks)" % ("", one_cpu - 1.2 * engine_ns))
    fast = target("two threads / one (wall)", two_wall / one_wall, "<=", 0.60)
    if not fast:
        with open("/proc/loadavg") as f:
            load = f.read().split()[0]
        print("%-32s the second core is not free: load average %s on %d cores" % ("", load, os.cpu_count()))
    return 0 if halved and met and fast else 1

if __name__ == "__main__":
    sys.exit(main())
