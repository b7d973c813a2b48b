#!/usr/bin/python3
"""Prints the program's windows as a screen reader reads them through AT-SPI.

Starts the program given as the first argument, presses "Info" and "Optionen" through their
accessible actions, and prints every accessible object of the program, one a line:
indentation by depth, then "role | name | description". Run it on a session bus of its own
(dbus-run-session); the accessibility bus is started on it before the program.
"""
import os
import subprocess
import sys
import time

import pyatspi

APP_NAME = "Namvoro!"


def wait_for(find, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    raise SystemExit("timed out")


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP_NAME:
            return app
    return None


def descendants(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child)


def find(app, role, name):
    for acc in descendants(app):
        if acc.getRoleName() == role and acc.name == name:
            return acc
    return None


def press(app, name):
    button = wait_for(lambda: find(app, "push button", name))
    button.queryAction().doAction(0)


def dump(acc, depth, out):
    out.append("  " * depth + " | ".join((acc.getRoleName(), acc.name, acc.description)))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)


def main():
    pyatspi.Registry.getDesktop(0)  # the accessibility bus, for the program to find
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        app = wait_for(application)
        press(app, "Info")
        wait_for(lambda: find(app, "dialog", "Info über Namvoro!"))
        press(app, "Optionen")
        wait_for(lambda: find(app, "dialog", "Namvoro! Optionen"))
        lines = []
        dump(app, 0, lines)
        print("\n".join(lines), flush=True)
    finally:
        program.terminate()
        program.wait(10)


if __name__ == "__main__":
    main()
