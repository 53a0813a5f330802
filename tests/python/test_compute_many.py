# compute_many(): each result what compute() gives, in order, whatever the
# threads; the phase matrices stacked when the phase orders agree; a bad
# line named by its index.
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import line_constants
from conftest import example


def neutral_heights(line, heights):
    lines = []
    for height in heights:
        each = line.copy()
        each.wires[3].y = height
        lines.append(each)
    return lines


@pytest.mark.parametrize("threads", [None, 1, 2, 7])
def test_each_result_is_what_compute_gives(line_601, threads):
    lines = neutral_heights(line_601, [20.0, 24.0, 26.0, 30.0, 35.0])
    results = line_constants.compute_many(iter(lines), earth="deri", frequency=50, threads=threads)
    assert len(results) == 5
    for line, result in zip(lines, results):
        assert result.to_json() == line_constants.compute(line, earth="deri", frequency=50).to_json()
    assert results[-1].to_json() == results[4].to_json()
    stacked = np.stack([line_constants.compute(line, earth="deri", frequency=50).z_phase for line in lines])
    assert np.array_equal(results.z_phase, stacked)
    assert results.y_phase.shape == (5, 3, 3)
    assert results.phase_order == results[0].phase_order
    assert results.z012_line is None  # one circuit


def test_lines_of_other_phases_are_not_stacked():
    results = line_constants.compute_many(line_constants.read(example("ieee13-geometry.dss")))
    assert len(results) == 7
    assert (results.z_phase, results.y_phase, results.phase_order) == (None, None, None)
    assert results[6].z_phase.shape != results[0].z_phase.shape


def test_no_lines_give_no_results():
    results = line_constants.compute_many([])
    assert len(results) == 0 and results.z_phase is None


def test_a_bad_line_is_named_by_its_index(line_601):
    lines = neutral_heights(line_601, [26.0, 28.0, 30.0])
    for line in lines[:2]:
        for conductor in line.conductors.values():
            conductor.resistance_temperature, conductor.temperature_coefficient = 50.0, 0.00403
    # The third line's resistances cannot be corrected to 75 C.
    with pytest.raises(line_constants.LineFileError) as raised:
        line_constants.compute_many(lines, temperature=75.0, threads=2)
    assert raised.value.message.startswith("lines[2]: ")
    assert raised.value.file == example("ieee13-601.toml")



def test_running_out_of_memory_on_any_thread_raises_memory_error_in_the_caller():
    # In a process of its own, under a limit of its address space: lines
    # whose profiles of a million points take some 50 MB each, eight at
    # once on eight threads (seven of them not the caller's), then two, then
    # one. Each thread's bad_alloc is raised in the caller as MemoryError,
    # and the process goes on.
    script = textwrap.dedent(f"""
        import resource
        import line_constants
        with open({example("fields-500kv.toml")!r}) as file:
            text = file.read().replace("from = -150.0", "from = -499000.0").replace("to = 150.0", "to = 499000.0")
        lines = [line_constants.loads(text) for _ in range(8)]
        with open("/proc/self/status") as status:
            size = next(int(row.split()[1]) * 1024 for row in status if row.startswith("VmSize:"))
        resource.setrlimit(resource.RLIMIT_AS, (size + 200 * 2**20, resource.RLIM_INFINITY))
        for threads in (8, 2, 1):
            try:
                line_constants.compute_many(lines, threads=threads)
                print("no error")
            except MemoryError:
                print("MemoryError")
        print(len(line_constants.compute_many([line_constants.loads(text.replace("499000", "150"))] * 2, threads=2)))
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr[-2000:]
    assert run.stdout == "MemoryError\nMemoryError\nMemoryError\n2\n"
