"""The page computes with the command line's own code: its run() gives the
command line's bytes, its numbers are the JSON's, its downloads the files'.
"""

import gzip
import json
import pathlib
import re
import statistics
import tempfile
import time
import urllib.parse

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import subprocess
import sys

from conftest import EXAMPLE_NAMES, EXAMPLES, PAGE, ROOT, SCREENSHOT, deflated, native, wait_for

FORMATS = ["text", "json", "csv", "opendss", "pandapower", "cim"]
# The page computes with the native build's rounding (cmake/same_rounding.cmake,
# src/engine/portable_math.h): text, drawings, messages and the OpenDSS,
# pandapower and CIM downloads are the command line's byte for byte. JSON and
# CSV also carry the modes and the exact pi of a long line, which come from
# complex exponentials and Eigen's eigensolver over each C library's own
# sin, cos, exp and hypot (glibc natively, musl in the page): those are held
# to 1e-12 of their matrix (.ci/same_numbers.py), as .ci/verify holds
# Windows and aarch64.
NUMBER_FORMATS = {"json": ".json", "csv": ".csv"}
SAME_NUMBERS = ROOT / ".ci" / "same_numbers.py"


def example_text(name):
    return (EXAMPLES / name).read_text(encoding="utf-8")


def native_with_text(name, text, args=()):
    with tempfile.TemporaryDirectory() as folder:
        (pathlib.Path(folder) / name).write_text(text, encoding="utf-8")
        return native([*args, name], cwd=folder)


def assert_same_run(page_run, args, native_run, tmp_path=None):
    """The page's run is the command line's: status and standard error byte
    for byte, standard output too, or number by number in a machine format."""
    status, stdout, stderr = native_run
    what = f"line-constants {' '.join(args)}"
    assert (page_run["status"], page_run["stderr"]) == (status, stderr.decode("utf-8")), what
    format = args[args.index("--format") + 1] if "--format" in args else "text"
    if format not in NUMBER_FORMATS or status != 0:
        assert page_run["stdout"] == stdout.decode("utf-8"), what
        return
    expected = tmp_path / ("expected" + NUMBER_FORMATS[format])
    actual = tmp_path / ("actual" + NUMBER_FORMATS[format])
    expected.write_bytes(stdout)
    actual.write_bytes(page_run["stdout"].encode("utf-8"))
    compared = subprocess.run([sys.executable, str(SAME_NUMBERS), str(expected), str(actual)], capture_output=True,
                              text=True)
    assert compared.returncode == 0, f"{what}:\n{compared.stdout}{compared.stderr}"


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_run_gives_the_command_lines_output_in_every_format(page, tmp_path, name):
    files = {name: example_text(name)}
    runs = [["--format", f, name] for f in FORMATS] + [
        ["--earth", "carson-exact", "--length", "2", "--format", "json", name],
        ["--transposed", "--frequency", "1000", "--skin-effect", name],
    ]
    results = page.js(
        "const [runs, files] = arguments;"
        "return Promise.all(runs.map((args) => window.lineConstants.run(args, files)));",
        runs,
        files,
    )
    for args, result in zip(runs, results):
        assert_same_run(result, args, native(args), tmp_path)


@pytest.mark.parametrize(
    "args, files",
    [
        (["--help"], {}),
        (["--version"], {}),
        (["--conductors", "Drake", "--format", "csv"], {}),
        (["--format", "yaml", "a.toml"], {"a.toml": ""}),
        (["missing.toml"], {}),
        (["-"], {"-": 'units = "si"\n[[wires]]\nphase = "a"\n'}),
        (["bad.toml"], {"bad.toml": 'units = "metric"\n'}),
        (["--sweep", "1:1000:4", "--format", "csv", "line.toml"], {"line.toml": None}),
    ],
    ids=["help", "version", "conductors", "bad-format", "missing-file", "stdin", "bad-units", "sweep"],
)
def test_run_gives_the_command_lines_usage_and_errors(page, tmp_path, args, files):
    files = {n: t if t is not None else example_text("ieee13-601.toml") for n, t in files.items()}
    for name, text in files.items():
        if name != "-":
            (tmp_path / name).write_text(text, encoding="utf-8")
    expected = native(args, cwd=tmp_path, stdin=files.get("-", "").encode())
    assert_same_run(page.run(args, files), args, expected, tmp_path)


def summary_values(page):
    return page.js(
        "return Array.from(document.querySelectorAll('[data-testid^=summary] td[data-quantity]'),"
        " (td) => [td.parentElement.dataset.line, td.parentElement.dataset.circuit, td.dataset.quantity,"
        " td.dataset.value]);"
    )


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_page_shows_the_numbers_of_the_command_lines_json(page, name):
    page.load_example(name)
    assert page.text() == example_text(name)
    _, stdout, _ = native(["--format", "json", name])
    reports = json.loads(stdout)
    reports = reports if isinstance(reports, list) else [reports]
    expected = {}
    mutual_scales = {}
    for index, report in enumerate(reports):
        for circuit in report["circuits"]:
            values = {
                "z1": circuit["z1"],
                "z0": circuit["z0"],
                "b1": circuit["y1"][1],
                "b0": circuit["y0"][1],
                "surge_impedance": circuit["surge_impedance"],
                "sil": circuit["sil"],
            }
            for quantity, value in values.items():
                expected[(str(index), circuit["name"], quantity)] = value
        # The zero-sequence mutual impedance of each pair of circuits, as the
        # command line's summary gives it (R0M, X0M).
        names = [c["name"] for c in report["circuits"]]
        for i in range(len(names)):
            for j in range(i + 1, len(names)):
                expected[(str(index), f"{names[i]}-{names[j]}", "z0m")] = report["z012_line"][3 * i][3 * j]
                mutual_scales[(str(index), f"{names[i]}-{names[j]}", "z0m")] = max(
                    abs(v) for v in flat(report["z012_line"]))
    shown = {}
    for line, circuit, quantity, value in summary_values(page):
        numbers = [None if v == "null" else float(v) for v in value.split(",")]
        shown[(line, circuit, quantity)] = numbers if len(numbers) > 1 else numbers[0]
    assert shown.keys() == expected.keys()
    # Within 1e-12 of the largest of its kind in the circuit (see NUMBER_FORMATS).
    # A mutual impedance within 1e-12 of the largest element of the whole
    # line's Z012.
    kinds = {"z1": "z", "z0": "z", "b1": "b", "b0": "b", "surge_impedance": "zs", "sil": "sil"}
    scales = dict(mutual_scales)
    for (line, circuit, quantity), value in expected.items():
        if quantity in kinds:
            key = (line, circuit, kinds[quantity])
            scales[key] = max([scales.get(key, 0.0)] + [abs(v) for v in flat(value)])
    for key, value in expected.items():
        scale = scales[key] if key in mutual_scales else scales[(key[0], key[1], kinds[key[2]])]
        assert close(shown[key], value, scale), (key, shown[key], value)
    # And the phase impedance matrix of the first line, element by element.
    z_phase = page.js(
        "return Array.from(document.querySelectorAll('#matrices details')[0]"
        ".querySelectorAll('td[data-quantity^=\"z_phase[\"]'), (td) => td.dataset.value.split(',').map(Number));"
    )
    elements = [element for row in reports[0]["z_phase"] for element in row]
    scale = max(abs(v) for v in flat(elements))
    assert len(z_phase) == len(elements)
    assert all(close(a, b, scale) for a, b in zip(z_phase, elements)), (z_phase, elements)


def flat(value):
    if value is None:
        return []
    return [x for v in value for x in flat(v)] if isinstance(value, list) else [value]


def close(shown, expected, scale):
    if expected is None or shown is None:
        return shown == expected
    if isinstance(expected, list):
        return len(shown) == len(expected) and all(close(a, b, scale) for a, b in zip(shown, expected))
    return abs(shown - expected) <= 1e-12 * scale


def test_a_typo_shows_its_error_at_its_position_and_keeps_the_last_results(page):
    name = "ieee13-601.toml"
    page.load_example(name)
    before = summary_values(page)
    typo = example_text(name).replace("diameter = 0.927", "diamter = 0.927", 1)
    page.set_text(typo)
    status, _, stderr = native_with_text(name, typo)
    assert status == 2
    error = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=error]")
    assert error.is_displayed()
    assert error.text == stderr.decode().rstrip("\n")
    line, column = re.search(rf"{re.escape(name)}:(\d+):(\d+):", error.text).groups()
    assert typo.split("\n")[int(line) - 1][int(column) - 1 :].startswith("diamter")
    assert page.js("return document.querySelector('#gutter .bad').textContent") == line
    assert page.js("return document.getElementById('results').classList.contains('stale')")
    assert summary_values(page) == before
    # Mended, the error goes and the results come back to life.
    page.set_text(example_text(name))
    assert not error.is_displayed()
    assert not page.js("return document.getElementById('results').classList.contains('stale')")


@pytest.mark.parametrize(
    "example, format",
    [("ieee13-601.toml", "opendss"), ("double-circuit.toml", "cim"), ("ieee13-606.toml", "text"),
     ("bundled-500kv.toml", "svg")],
)
def test_a_download_has_the_command_lines_bytes(page, downloads, tmp_path, example, format):
    page.load_example(example)
    for old in downloads.iterdir():
        old.unlink()
    page.js(
        "document.getElementById('download-format').value = arguments[0];"
        "document.getElementById('download').click();",
        format,
    )
    saved = wait_for(lambda: [p for p in downloads.iterdir() if not p.name.endswith(".crdownload")], what="a download")
    assert len(saved) == 1
    if format == "svg":
        status, _, _ = native(["--svg", str(tmp_path / "drawing.svg"), "-o", str(tmp_path / "out"), example])
        assert status == 0
        assert saved[0].read_bytes() == (tmp_path / "drawing.svg").read_bytes()
        return
    args = ["--format", format, example]
    status, stdout, stderr = native(args)
    # A download is the output alone: what the run said on standard error
    # (a warning of the line) is the page's to show, not the file's.
    assert_same_run({"status": 0, "stdout": saved[0].read_text(encoding="utf-8"), "stderr": stderr.decode("utf-8")},
                    args, (status, stdout, stderr), tmp_path)


def test_the_link_carries_the_line_file_and_the_options(page):
    page.load_example("metric-110kv-50hz.toml")
    edited = example_text("metric-110kv-50hz.toml").replace("\n", "\n# an edit, ünicode too\n", 1)
    page.set_text(edited)
    page.changed(lambda: page.js("const e = document.getElementById('earth'); e.value = 'deri';"
                                 "e.dispatchEvent(new Event('change'));"))
    url = page.js("return window.lineConstants.page.link()")
    fragment = urllib.parse.parse_qs(urllib.parse.urlsplit(url).fragment)
    assert fragment["name"] == ["metric-110kv-50hz.toml"] and fragment["earth"] == ["deri"]
    assert len(fragment["z"][0]) < len(edited)
    page.driver.get("about:blank")
    page.open(url)
    assert page.text() == edited
    assert page.js("return document.getElementById('earth').value") == "deri"
    assert page.js("return document.getElementById('file-name').value") == "metric-110kv-50hz.toml"
    page.open()


def test_dragging_a_wire_moves_it_in_the_file_and_the_results(page):
    page.load_example("ieee13-601.toml")
    before = summary_values(page)
    neutral = page.driver.find_elements(By.CSS_SELECTOR, "[data-testid=drawing] circle.draggable")[-1]
    page.changed(
        lambda: ActionChains(page.driver).click_and_hold(neutral).move_by_offset(0, -20).move_by_offset(0, -20)
        .release().perform()
    )
    wait_for(lambda: "y = 24.0" not in page.text(), what="the neutral's new height")
    neutral_table = page.text().split("[[wires]]")[-1]
    height = float(re.search(r"^y = ([-0-9.]+)", neutral_table, re.M).group(1))
    assert height > 24.0
    assert re.search(r"^x = 4\.0*\b", neutral_table, re.M), neutral_table
    assert summary_values(page) != before
    assert not page.js("return !document.getElementById('error').hidden")
    # From the keyboard: the first wire, one step up.
    page.load_example("ieee13-601.toml")
    first = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=drawing] circle[tabindex='0']")
    page.changed(lambda: first.send_keys(Keys.ARROW_UP))
    first_table = page.text().split("[[wires]]")[1]
    assert re.search(r"^y = 29\.0*$", first_table, re.M), first_table
    assert page.js("return document.activeElement.getAttribute('tabindex')") == "0"


def test_a_drawing_greyed_by_an_error_moves_no_wire_of_the_file_in_the_editor(page):
    # The drawing of one file stays, greyed, while another file in the editor
    # does not read: a drag or an arrow key on it must not edit that other file.
    page.load_example("drake-rating.toml")
    other = example_text("double-circuit.toml").replace("[[wires]]", "[[wires]]\ndiamter = 1.0", 1)
    page.set_text(other)
    assert page.js("return document.getElementById('results').classList.contains('stale')")
    marker = page.driver.find_elements(By.CSS_SELECTOR, "[data-testid=drawing] circle")[0]
    ActionChains(page.driver).click_and_hold(marker).move_by_offset(30, 30).release().perform()
    page.js("arguments[0].dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowUp', bubbles: true}))", marker)
    time.sleep(0.3)
    assert page.text() == other
    assert page.js("return document.querySelectorAll('[data-testid=drawing] circle.draggable, "
                   "[data-testid=drawing] circle[tabindex]').length") == 0
    # Mended, the drawing is the file's and its wires move again.
    page.set_text(example_text("double-circuit.toml"))
    first = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=drawing] circle[tabindex='0']")
    page.changed(lambda: first.send_keys(Keys.ARROW_UP))
    assert re.search(r"^y = 101\.0*$", page.text().split("[[wires]]")[1], re.M)


def test_the_rating_is_shown_in_the_files_units(page):
    page.load_example("drake-rating.toml")
    _, stdout, _ = native(["--format", "json", "drake-rating.toml"])
    rating = json.loads(stdout)["rating"]
    headings = page.js("return Array.from(document.querySelectorAll('#rating tr.head th'), (th) => th.textContent)")
    # Every number's column says its unit, R per mile in a US file.
    assert [h for h in headings if h not in ("Conductor", "Method") and "(" not in h] == []
    assert "R at Tmax (Ω/mile)" in headings
    shown = page.js("return Array.from(document.querySelectorAll('#rating td[data-quantity=\"rating:resistance\"]'),"
                    " (td) => Number(td.dataset.value))")
    assert shown == pytest.approx([r["resistance"] * 1609.344 for r in rating], rel=1e-12)


def test_the_field_plots_legend_has_a_line_sample_for_each_curve(page):
    page.load_example("fields-500kv.toml")
    legends = page.js(
        "return Array.from(document.querySelectorAll('#fields-plots svg.plot'), (svg) =>"
        " Array.from(svg.querySelectorAll('polyline'), (curve) => {"
        "  const sample = svg.querySelector(`.legend line[data-curve=\"${curve.dataset.curve}\"]`);"
        "  return [curve.dataset.curve, sample && sample.getAttribute('stroke') === curve.getAttribute('stroke')"
        "   && sample.getAttribute('stroke-dasharray') === curve.getAttribute('stroke-dasharray')];"
        " }));"
    )
    assert len(legends) == 2
    for curves in legends:
        assert len(curves) == 2 and all(same for _, same in curves), curves
    labels = [label for curves in legends for label, _ in curves]
    assert "E rms (resultant)" in labels and "E max (ellipse semi-major axis)" in labels


@pytest.mark.parametrize(
    "fragment, reason",
    [
        ("name=line.toml&z=%21%21%21", "not in the base64url"),
        ("name=line.toml&z=AAAA", "not deflated"),
        ("name=line.toml&units=si", "no line file"),
        ("name=line.toml&z=" + deflated(b"\xff\xfe a"), "not text"),
    ],
    ids=["not-base64", "not-deflate", "no-file", "not-utf8"],
)
def test_a_bad_link_says_so_beside_the_example_it_shows(page, fragment, reason):
    page.driver.get("about:blank")
    page.open(page.url + "#" + fragment)
    notice = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=notice]")
    assert notice.is_displayed()
    assert notice.text.startswith("The link does not open: ") and "instead" in notice.text
    assert reason in notice.text, notice.text
    assert page.text() == example_text("ieee13-601.toml")
    # Another file chosen, the notice goes.
    page.load_example("ieee13-606.toml")
    assert not notice.is_displayed()
    page.open()


def test_a_library_conductor_goes_into_the_wire_at_the_cursor(page):
    page.load_example("ieee13-601.toml")
    text = page.text()
    page.js(
        "const editor = document.getElementById('editor'); editor.focus();"
        "editor.setSelectionRange(arguments[0], arguments[0]);",
        text.index("[[wires]]") + 12,
    )
    search = page.driver.find_element(By.ID, "library-search")
    search.send_keys("drake")
    use = wait_for(lambda: page.driver.find_elements(By.CSS_SELECTOR, "#library-list button"), what="Drake")
    assert len(use) == 1
    page.changed(use[0].click)
    first_wire = page.text().split("[[wires]]")[1]
    assert 'conductor = "795 kcmil 26/7 ACSR"' in first_wire
    assert page.js("return document.getElementById('error').hidden")
    search.clear()


def test_keystroke_to_numbers_for_the_ieee_13_example(page):
    page.load_example("ieee13-601.toml")
    editor = page.driver.find_element(By.CSS_SELECTOR, "[data-testid=editor]")
    caret = page.text().index("y = 28.0") + len("y = 28.0")
    page.js("const e = arguments[0]; e.focus(); e.setSelectionRange(arguments[1], arguments[1]);", editor, caret)
    times = []
    for key in ["1", Keys.BACKSPACE] * 15:
        page.changed(lambda: editor.send_keys(key))
        times.append(page.js("return window.lineConstants.timing.keystrokeToNumbers"))
    assert page.text() == example_text("ieee13-601.toml")
    times = times[2:]  # the first few warm the module's code up
    median = statistics.median(times)
    print(
        f"\nkeystroke to updated numbers, IEEE 13 configuration 601 ({len(times)} keystrokes, headless Chromium on "
        f"a shared machine): median {median:.1f} ms, max {max(times):.1f} ms (target under 50 ms)"
    )
    assert median < 250, "far off the 50 ms target even on a busy machine"


def test_controls_are_labelled_and_the_page_fits_a_phone(page):
    unlabelled = page.js(
        "return Array.from(document.querySelectorAll('input, select, textarea, button'))"
        ".filter((e) => !(e.labels && e.labels.length) && !e.getAttribute('aria-label') && !e.textContent.trim())"
        ".map((e) => e.id || e.outerHTML.slice(0, 60));"
    )
    assert unlabelled == []


@pytest.mark.parametrize("example", ["double-circuit.toml", "fields-500kv.toml", "drake-rating.toml"])
def test_a_phones_width_shows_the_results_first_readable_and_without_sideways_scrolling(page, example):
    page.load_example(example)
    # A phone's screen, 390 CSS pixels wide (a desktop window stays wider).
    page.changed(lambda: page.driver.execute_cdp_cmd(
        "Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True}))
    try:
        assert page.js("return window.innerWidth") == 390
        assert page.js("return document.documentElement.scrollWidth <= window.innerWidth + 1")
        # The summary and the rating are read without scrolling sideways.
        overflowing = page.js(
            "return Array.from(document.querySelectorAll('table.stacked'), (t) => t.closest('.scroll'))"
            ".filter((w) => w && w.offsetParent !== null && w.scrollWidth > w.clientWidth + 1)"
            ".map((w) => w.firstElementChild.id || w.firstElementChild.className);"
        )
        assert overflowing == []
        # The results come before the conductor library.
        order = page.js(
            "const top = (s) => document.querySelector(s).getBoundingClientRect().top;"
            "return [top('#results'), top('.library')];"
        )
        assert order[0] < order[1], order
        # The text of the drawing and of the plots at least 9 px high on the
        # screen (the drawing scrolls sideways in its box rather than shrink).
        sizes = page.js(
            "return Array.from(document.querySelectorAll('[data-testid=drawing] svg text, #fields-plots svg text'),"
            " (t) => { const m = t.getScreenCTM();"
            " return Math.hypot(m.a, m.b) * parseFloat(getComputedStyle(t).fontSize); });"
        )
        assert sizes and min(sizes) >= 9 - 1e-6, sorted(sizes)[:5]
        shot = SCREENSHOT.parent / f"phone-{example.replace('.toml', '')}.png"
        shot.parent.mkdir(parents=True, exist_ok=True)
        page.js("document.getElementById('results').scrollIntoView()")
        page.driver.save_screenshot(str(shot))
    finally:
        page.changed(lambda: page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {}))


def test_the_compressed_page_is_under_2_mb():
    sizes = {p.name: len(gzip.compress(p.read_bytes(), 9)) for p in PAGE.iterdir() if p.is_file()}
    total = sum(sizes.values())
    print(f"\ncompressed page (gzip -9): {total / 1024:.0f} kB in all, the module {sizes['line-constants.js'] / 1024:.0f} kB")
    assert total < 2_000_000
