#!/usr/bin/python3
"""Drives one headless Debian chromium through chromedriver for the board's
end-to-end tests. Reads one command a line on stdin, answers one line:

  open URL              -> ok
  js EXPRESSION         -> the expression's value as JSON
  wait EXPRESSION       -> ok VALUE once the expression is truthy (15 s at most), else timeout VALUE
  screenshot FILE       -> ok, the page as a PNG
  quit                  -> ok, the browser gone

The browser talks to nothing but the page it is given: no proxy, no
background networking, no updates, no sync, a fresh profile.
"""

import json
import os
import shutil
import signal
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PATIENCE_S = 15.0


def guard_group():
    """Forks a guard that ends the driver's process group (chromedriver and
    chromium with it) once the driver is gone, however it ends: killed with
    its test too. The guard waits on a pipe whose other end only the driver
    holds."""
    read_end, write_end = os.pipe()  # not inherited by chromedriver
    if os.fork() == 0:
        os.close(write_end)
        devnull = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(devnull, fd)
        os.read(read_end, 1)
        os.killpg(os.getpgrp(), signal.SIGKILL)
        os._exit(0)
    os.close(read_end)
    return write_end


def start_browser(width, height, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--no-default-browser-check", "--no-proxy-server",
                 "--disable-extensions", "--disable-default-apps", "--metrics-recording-only",
                 "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height)]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def main():
    # One process group with chromedriver and chromium, and its guard.
    os.setpgrp()
    guard_group()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    width = int(os.environ.get("BOARD_WIDTH", "1280"))
    height = int(os.environ.get("BOARD_HEIGHT", "960"))
    profile = tempfile.mkdtemp(prefix="board-chromium-")
    try:
        browser = start_browser(width, height, profile)
        try:
            serve(browser)
        finally:
            browser.quit()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    print("ok", flush=True)


def serve(browser):
    print("ready", flush=True)
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        try:
            if command == "open":
                browser.get(rest)
                answer = "ok"
            elif command == "js":
                answer = json.dumps(browser.execute_script("return (" + rest + ");"))
            elif command == "wait":
                end = time.monotonic() + PATIENCE_S
                value = None
                while True:
                    value = browser.execute_script("return (" + rest + ");")
                    if value or time.monotonic() > end:
                        break
                    time.sleep(0.02)
                answer = ("ok " if value else "timeout ") + json.dumps(value)
            elif command == "screenshot":
                browser.save_screenshot(rest)
                answer = "ok"
            elif command == "quit":
                break
            else:
                answer = "error unknown command " + command
        except Exception as error:  # the test reads the answer and fails with it
            answer = "error " + str(error).splitlines()[0]
        print(answer, flush=True)


if __name__ == "__main__":
    main()
