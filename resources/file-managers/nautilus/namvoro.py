"""Nautilus's context menu entry "Namen mit Namvoro! kopieren", for nautilus-python.

For the selected files and folders it starts the program with their local paths, as the other
file managers do with `namvoro %F`. Items without a local path (a remote location GVfs does
not map, say) are left out; a selection without any gets no entry. The program starts on its
own, so Nautilus neither waits for it nor notices it end; when it cannot start (it is not
installed) the menu does nothing and Nautilus goes on.
"""

import sys

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import GLib, GObject, Nautilus  # noqa: E402

CAPTION = "Namen mit Namvoro! kopieren"
TIP = "Die Namen der Auswahl als Liste in die Zwischenablage legen"
ICON = "example.vostrand.Namvoro"
PROGRAM = "namvoro"


def local_paths(files):
    paths = []
    for file in files:
        location = file.get_location()
        path = location.get_path() if location is not None else None
        if path:
            paths.append(path)
    return paths


def start_program(paths):
    """Starts the program for `paths` without waiting for it; False when it cannot start."""
    try:
        # Without DO_NOT_REAP_CHILD GLib reaps the program itself: no zombie is left behind
        # in Nautilus, whenever the program ends.
        GLib.spawn_async([PROGRAM] + paths, flags=GLib.SpawnFlags.SEARCH_PATH)
    except GLib.Error as error:
        print(f"{PROGRAM}: {error.message}", file=sys.stderr)
        return False
    return True


class NamvoroMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, files):
        paths = local_paths(files)
        if not paths:
            return []
        item = Nautilus.MenuItem(
            name="Namvoro::copy_names", label=CAPTION, tip=TIP, icon=ICON
        )
        item.connect("activate", lambda _item: start_program(paths))
        return [item]
