"""What a hostile link or input must not do to the page: reach outside the
runner's own files, hang it with a file that inflates without end or has a
million lines, or have a large output taken for a result.
"""

import json
import re
import time

import pytest
from selenium.webdriver.common.by import By

from conftest import EXAMPLES, deflated, native, wait_for


def example_text(name):
    return (EXAMPLES / name).read_text(encoding="utf-8")


@pytest.mark.parametrize("name", ["/runs", "/", "/dev", "../../runs", "../line.toml", "a/../../b.toml", "/tmp/x.toml"])
def test_a_name_outside_the_runners_folder_is_refused_and_harms_nothing(page, name):
    text = example_text("ieee13-601.toml")
    refused = page.run(["--format", "json", name], {name: text})
    assert refused["status"] == 2 and refused["stdout"] == ""
    assert refused["stderr"].startswith(f"line-constants: {name}: ")
    # Every later run works as before, the module's own files untouched.
    after = page.run(["ieee13-601.toml"], {"ieee13-601.toml": text})
    status, stdout, stderr = native(["ieee13-601.toml"])
    assert (after["status"], after["stdout"], after["stderr"]) == (status, stdout.decode(), stderr.decode())
    # A link naming the file so: the error is marked, at the file's name.
    page.driver.get("about:blank")
    page.open(page.url + "#" + f"name={name.replace('/', '%2F')}&z=" + deflated(text.encode()))
    error = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=error]")
    assert error.is_displayed() and error.text.startswith(f"line-constants: {name}: "), error.text
    assert page.js("return document.getElementById('file-name').getAttribute('aria-invalid')") == "true"
    page.open()
    assert page.js("return document.getElementById('error').hidden")
    assert page.js("return document.querySelectorAll('[data-testid=summary] td[data-quantity]').length") > 0


def test_a_link_of_many_lines_opens_and_numbers_only_the_lines_in_view(page):
    # 50,000 lines from 150 characters of link. (The editor itself, a text
    # area, takes its own time to lay out so many lines: a million take a
    # minute on a busy machine, with or without the gutter.)
    text = example_text("ieee13-601.toml") + "#\n" * 50_000
    page.driver.get("about:blank")
    started = time.monotonic()
    page.open(page.url + "#name=long.toml&z=" + deflated(text.encode()))
    opened = time.monotonic() - started
    assert page.text() == text
    assert page.js("return document.getElementById('error').hidden")
    numbers = page.js("return Array.from(document.querySelectorAll('#gutter span'), (s) => Number(s.textContent))")
    assert 10 < len(numbers) < 100 and numbers[0] == 1
    # Scrolled to the end, the gutter numbers the last lines.
    page.js("const e = document.getElementById('editor'); e.scrollTop = e.scrollHeight;"
            "e.dispatchEvent(new Event('scroll'));")
    last = page.js("return Array.from(document.querySelectorAll('#gutter span'), (s) => Number(s.textContent))")
    assert len(last) < 100 and last[-1] == text.count("\n") + 1
    print(f"\na link of {len(text.splitlines())} lines opened in {opened:.1f} s")
    page.open()


def test_a_link_that_inflates_beyond_the_programs_input_limit_is_refused(page):
    # 65 MiB of newlines in 64 kB: more than the program reads of any input.
    bomb = deflated(b"\n" * (65 << 20))
    page.driver.get("about:blank")
    started = time.monotonic()
    page.open(page.url + "#name=bomb.toml&z=" + bomb)
    assert time.monotonic() - started < 30
    notice = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=notice]")
    assert notice.is_displayed()
    assert "more than 64 MB" in notice.text, notice.text
    assert page.text() == example_text("ieee13-601.toml")
    page.open()


def test_a_profile_of_100000_points_updates_the_results(page):
    text = re.sub(r"^step = .*$", "step = 0.003", example_text("fields-500kv.toml"), count=1, flags=re.M)
    page.load_example("fields-500kv.toml")
    page.set_text(text)
    assert page.js("return document.getElementById('error').hidden")
    points = page.js(
        "return Array.from(document.querySelectorAll('#fields-plots polyline'),"
        " (p) => p.getAttribute('points').split(' ').length)"
    )
    # Drawn by pixel column: every column's extremes, not 100,001 points.
    assert len(points) == 4 and all(500 < n <= 4 * 560 for n in points), points
    _, stdout, _ = native(["--format", "json", "-"], stdin=text.encode())
    peak = json.loads(stdout)["fields"]["e_peak"]["e_rms"]
    shown = page.js("return document.querySelector('#fields-plots p.peaks').textContent")
    assert shown.startswith(f"Peaks (rms): E {peak:.5g} kV/m"), (peak, shown)


def sweep(page, name, points):
    """A JSON sweep of an example in the page and natively: (status, length
    of standard output, its last characters, standard error) of each."""
    args = ["--sweep", f"1:100000:{points}", "--format", "json", name]
    in_page = page.js(
        "return window.lineConstants.run(arguments[0], {[arguments[1]]: arguments[2]})"
        ".then((r) => [r.status, r.stdout.length, r.stdout.slice(-4), r.stderr]);",
        args,
        name,
        example_text(name),
    )
    status, stdout, stderr = native(args)
    return in_page, [status, len(stdout), stdout[-4:].decode(), stderr.decode()]


def test_a_large_output_is_the_whole_of_it_or_an_error(page):
    # Past the 128 MiB the page once held: given whole, as the command line
    # gives it (the modes' last digits may differ, and with them the length).
    in_page, natively = sweep(page, "double-circuit.toml", 15_000)
    assert 128 << 20 < natively[1] < 256 << 20
    assert in_page[0] == natively[0] == 0
    assert (in_page[2], in_page[3]) == (natively[2], natively[3])
    assert abs(in_page[1] - natively[1]) < 1e-2 * natively[1]
    # Beyond what the page holds: an error, and nothing of the output.
    in_page, natively = sweep(page, "double-circuit.toml", 30_000)
    assert natively[0] == 0 and natively[1] > 256 << 20
    assert in_page[0] != 0 and in_page[1] == 0
    assert in_page[3].endswith(
        "line-constants: the output is larger than the page holds (256 MiB), so the run gives none\n")
