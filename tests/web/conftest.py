"""The browser page's tests: the page of build/web served on a loopback port,
driven in one headless Chromium session for all tests, and compared with the
native command line.

Paths come from the environment (tests/web/run sets them):
  LINE_CONSTANTS   the native line-constants (default build/line-constants)
  WEB_PAGE         the built page (default build/web)
  SCREENSHOT       where the page's screenshot goes (default build/web-test/page.png)
"""

import base64
import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading
import time
import zlib

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
EXAMPLE_NAMES = sorted(p.name for p in EXAMPLES.iterdir() if p.suffix in (".toml", ".dss"))


def path_from_env(name, default):
    return pathlib.Path(os.environ.get(name) or ROOT / default).resolve()


NATIVE = path_from_env("LINE_CONSTANTS", "build/line-constants")
PAGE = path_from_env("WEB_PAGE", "build/web")
SCREENSHOT = path_from_env("SCREENSHOT", "build/web-test/page.png")


def native(args, cwd=EXAMPLES, stdin=b""):
    """The native command line's (status, stdout, stderr), as bytes."""
    run = subprocess.run([str(NATIVE), *args], cwd=cwd, input=stdin, capture_output=True, timeout=120)
    return run.returncode, run.stdout, run.stderr


def deflated(data):
    """`data` as a link's fragment carries a file: raw deflate, base64url."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return base64.urlsafe_b64encode(compressor.compress(data) + compressor.flush()).decode().rstrip("=")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="session")
def page_url():
    if not (PAGE / "index.html").exists():
        pytest.fail(f"{PAGE}/index.html not found: run scripts/build-web first")
    handler = functools.partial(QuietHandler, directory=str(PAGE))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    server.shutdown()
    server.server_close()


@pytest.fixture(scope="session")
def downloads():
    folder = tempfile.mkdtemp(prefix="line-constants-downloads-")
    yield pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def browser(downloads):
    if not NATIVE.exists():
        pytest.fail(f"{NATIVE} not found: build line-constants, or set LINE_CONSTANTS")
    profile = tempfile.mkdtemp(prefix="line-constants-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    # Headless as root, and with nothing that reaches for the network: this
    # machine's network is closed, and the page must need none.
    for flag in (
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-dev-shm-usage",
        f"--user-data-dir={profile}",
        "--window-size=1280,1000",
    ):
        options.add_argument(flag)
    options.add_experimental_option(
        "prefs", {"download.default_directory": str(downloads), "download.prompt_for_download": False}
    )
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    driver.set_script_timeout(120)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def wait_for(condition, timeout=30, what="the page"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


class Page:
    """The page in the browser, with the few moves the tests make."""

    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def open(self, url=None):
        self.driver.get(url or self.url)
        wait_for(lambda: self.updates() >= 1, what="the first results")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def updates(self):
        return self.js("return (window.lineConstants && window.lineConstants.updates) || 0")

    def changed(self, action):
        """Does `action` and waits for the results it brings."""
        before = self.updates()
        action()
        wait_for(lambda: self.updates() > before, what="updated results")

    def load_example(self, name):
        self.changed(
            lambda: self.js(
                "const menu = document.getElementById('example');"
                "menu.value = arguments[0]; menu.dispatchEvent(new Event('change'));",
                name,
            )
        )

    def set_text(self, text):
        self.changed(
            lambda: self.js(
                "const editor = document.getElementById('editor');"
                "editor.value = arguments[0]; editor.dispatchEvent(new Event('input'));",
                text,
            )
        )

    def text(self):
        return self.js("return document.getElementById('editor').value")

    def run(self, args, files):
        return self.js("return window.lineConstants.run(arguments[0], arguments[1])", args, files)


@pytest.fixture(scope="session")
def page(browser, page_url):
    page = Page(browser, page_url)
    page.open()
    yield page
    SCREENSHOT.parent.mkdir(parents=True, exist_ok=True)
    browser.set_window_size(1280, 1900)
    page.open()
    browser.save_screenshot(str(SCREENSHOT))
    print(f"\nscreenshot of the page: {SCREENSHOT}")
