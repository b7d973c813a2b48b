#!/usr/bin/python3
"""The context menu entries of the installed program, read as their file managers read them.

Usage:
  file_manager_entries.py keys ROOT CAPTION
      Reads each entry below the installation prefix ROOT with GLib's key file parser, the
      one Nemo and Thunar use (KDE's reads the same syntax), and checks the keys that its
      file manager requires, the caption CAPTION and the command `namvoro %F`. Prints one line
      per fault; exits 1 when there is any.
  file_manager_entries.py nautilus ROOT URI...
      Loads the Nautilus extension below ROOT into the Python bindings of Nautilus's
      extension interface, asks it for the context menu of files at URI..., prints the
      caption of each item it offers, one a line, and activates the first.
"""
import os
import runpy
import sys

import gi
from gi.repository import GLib

COMMAND = "namvoro %F"
ICON = "example.vostrand.Namvoro"
APP_ID = "example.vostrand.Namvoro"

faults = []


def load(path):
    keys = GLib.KeyFile()
    try:
        keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    except GLib.Error as error:
        faults.append(f"{path}: {error.message}")
        return None
    return keys


def expect(keys, path, group, key, value):
    """Notes a fault unless `key` holds `value`: a text, or a list of texts."""
    get = keys.get_string_list if isinstance(value, list) else keys.get_string
    try:
        found = get(group, key)
    except GLib.Error:
        found = None
    if found != value:
        faults.append(f"{path}: [{group}] {key} is {found!r}, not {value!r}")


def check_keys(root, caption):
    share = os.path.join(root, "share")
    entry = "Desktop Entry"

    # Thunar's "Senden an": an application entry without types, for any number of files.
    path = os.path.join(share, "Thunar/sendto", APP_ID + ".desktop")
    keys = load(path)
    if keys:
        for key, value in (("Type", "Application"), ("Name", caption), ("Exec", COMMAND),
                           ("Icon", ICON)):
            expect(keys, path, entry, key, value)
        if "MimeType" in keys.get_keys(entry)[0]:
            faults.append(f"{path}: a MimeType would limit the entry to those types")

    # Nemo: Name, Exec, Selection and Extensions or Mimetypes are required; Exec in < >
    # would name a program of the actions folder.
    path = os.path.join(share, "nemo/actions", APP_ID + ".nemo_action")
    keys = load(path)
    if keys:
        group = "Nemo Action"
        for key, value in (("Name", caption), ("Exec", COMMAND), ("Icon-Name", ICON),
                           ("Selection", "notnone")):
            expect(keys, path, group, key, value)
        expect(keys, path, group, "Extensions", ["any"])

    # Dolphin (KIO): a service with its actions, matching every type.
    path = os.path.join(share, "kio/servicemenus", APP_ID + ".desktop")
    keys = load(path)
    if keys:
        expect(keys, path, entry, "Type", "Service")
        expect(keys, path, entry, "MimeType", ["all/all"])
        expect(keys, path, entry, "Actions", ["copyNames"])
        action = "Desktop Action copyNames"
        for key, value in (("Name", caption), ("Exec", COMMAND), ("Icon", ICON)):
            expect(keys, path, action, key, value)

    # The file-manager actions (Caja, PCManFM-Qt): an action with one profile that matches
    # every type and any number of items.
    path = os.path.join(share, "file-manager/actions", APP_ID + ".desktop")
    keys = load(path)
    if keys:
        for key, value in (("Type", "Action"), ("Name", caption), ("Icon", ICON)):
            expect(keys, path, entry, key, value)
        expect(keys, path, entry, "Profiles", ["selection"])
        profile = "X-Action-Profile selection"
        expect(keys, path, profile, "Exec", COMMAND)
        expect(keys, path, profile, "MimeTypes", ["all/all"])
        expect(keys, path, profile, "SelectionCount", ">0")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


def nautilus(root, uris):
    gi.require_version("Nautilus", "4.0")
    from gi.repository import Gio, GObject, Nautilus

    class File(GObject.Object, Nautilus.FileInfo):
        """A file as Nautilus hands it to an extension: through the FileInfo interface."""

        def __init__(self, uri):
            super().__init__()
            self.uri = uri

        def do_get_location(self):
            return Gio.File.new_for_uri(self.uri)

        def do_get_uri(self):
            return self.uri

    path = os.path.join(root, "share/nautilus-python/extensions/namvoro.py")
    # Loaded from its file as nautilus-python loads it: the names it defines.
    extension = runpy.run_path(path, run_name="namvoro_extension")
    providers = [
        value()
        for value in extension.values()
        if isinstance(value, type) and issubclass(value, Nautilus.MenuProvider)
        and value is not Nautilus.MenuProvider
    ]
    if len(providers) != 1:
        print(f"{len(providers)} menu providers in {path}", file=sys.stderr)
        return 1
    items = providers[0].get_file_items([File(uri) for uri in uris])
    for item in items:
        print(item.props.label, flush=True)
    if items:
        items[0].activate()
    return 0


def main():
    mode, root = sys.argv[1:3]
    if mode == "keys":
        return check_keys(root, sys.argv[3])
    return nautilus(root, sys.argv[3:])


if __name__ == "__main__":
    sys.exit(main())
