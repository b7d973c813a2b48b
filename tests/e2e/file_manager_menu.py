#!/usr/bin/python3
"""Chooses an entry of a real file manager's context menu, as a user does.

Usage: file_manager_menu.py FILE_MANAGER FOLDER CAPTION

Opens FOLDER in FILE_MANAGER (thunar or nemo), selects everything in it with Ctrl+A, opens
the context menu of the selection with Shift+F10 and clicks the menu item CAPTION, found
through the file manager's accessible tree (AT-SPI) wherever it is, in a submenu too. Then
waits until the window titled "Namvoro!" that the item started has come and gone, and ends
the file manager. Prints the captions of the context menu when the item is not there. Run it
on a session bus of its own (dbus-run-session), on an X display with a window manager.
"""
import os
import subprocess
import sys
import time

import pyatspi


def wait_for(find, what, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit(f"timed out waiting for {what}")


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == name:
            return app
    return None


def descendants(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child)


def menu_items(app):
    return [
        acc
        for acc in descendants(app)
        if acc.getRoleName() in ("menu item", "menu") and acc.name
    ]


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def shown_item(app, caption):
    """The menu item `caption` of the open context menu, once it shows; opens the submenu
    that holds it. The menu bar's menus hold items of the same name, which do not show."""
    for acc in menu_items(app):
        if acc.name != caption or acc.getRoleName() != "menu item":
            continue
        if showing(acc):
            return acc
        submenu = acc.parent
        if submenu is not None and submenu.getRoleName() == "menu" and showing(submenu):
            point_at(submenu)  # the pointer resting on a submenu's item opens it
    return None


def point_at(acc):
    x, y, width, height = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + width // 2), str(y + height // 2))
    time.sleep(0.3)


def xdotool(*args):
    return subprocess.run(
        ["xdotool", *args], check=False, capture_output=True, text=True
    ).stdout.split()


def selected_all(app):
    """Whether more than one item is selected, as the file manager's status bar tells."""
    for acc in descendants(app):
        # A single item is named there in quotes; a selection of more is summed up.
        if acc.getRoleName() == "status bar" and "select" in acc.name.lower():
            return not acc.name.startswith(('"', "\u201c"))
    return False


def main():
    file_manager, folder, caption = sys.argv[1:4]
    pyatspi.Registry.getDesktop(0)  # the accessibility bus, for the file manager to find
    command = {"thunar": ["thunar"], "nemo": ["nemo", "--no-desktop"]}[file_manager]
    # Local files need no GVfs daemons, which would outlive the session's bus.
    env = dict(os.environ, GIO_USE_VFS="local")
    manager = subprocess.Popen(command + [folder], env=env)
    try:
        app = wait_for(lambda: application(file_manager), file_manager)
        title = os.path.basename(folder)
        window = wait_for(
            lambda: xdotool("search", "--onlyvisible", "--name", title), "its window"
        )[0]

        # The listing comes after the window: select until everything is selected.
        def select_all():
            xdotool("windowactivate", "--sync", window)
            xdotool("key", "ctrl+a")
            time.sleep(0.5)
            return selected_all(app)

        wait_for(select_all, "the selection of everything")
        xdotool("key", "shift+F10")
        try:
            item = wait_for(
                lambda: shown_item(app, caption),
                f'the menu item "{caption}"',
                timeout=15.0,
            )
        except SystemExit:
            print("menu items:", sorted({a.name for a in menu_items(app)}), file=sys.stderr)
            raise
        point_at(item)
        xdotool("click", "1")
        wait_for(
            lambda: xdotool("search", "--name", "^Namvoro!$"), "the program's window", timeout=60.0
        )
        wait_for(
            lambda: not xdotool("search", "--name", "^Namvoro!$"),
            "the program's end",
            timeout=60.0,
        )
    finally:
        manager.terminate()
        manager.wait(10)


if __name__ == "__main__":
    main()
