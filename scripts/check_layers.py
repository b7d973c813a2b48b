#!/usr/bin/env python3
"""Fails when the project's top-level source folders include each other in a cycle.

The folders form layers: each may include only the folders below it. This reads every
`#include "folder/..."` in the program's own sources (every tracked or new, not ignored,
*.cpp and *.h outside tests/, fuzz/, bench/ and resources/), draws an arrow from the
including file's folder to the included header's folder, and looks for cycles.

On a cycle it prints the chain of folders, and for each arrow one include that makes it
(file:line includes "header"), and exits with 1. The fix is never to include upward: move the
piece that both sides need down into a folder below both (see "Layers" in CONTRIBUTING.md).

Without a cycle it prints the layers, bottom first, folders of the same level together.
"""

import os
import re
import subprocess
import sys

LEFT_OUT = ("tests", "fuzz", "bench", "resources")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Enough to see what to untangle; a web of folders can hold very many cycles.
MOST_CYCLES = 20


def sources(root):
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "*.cpp", "*.h"],
        cwd=root, check=True, capture_output=True, text=True).stdout.splitlines()
    for path in sorted(set(listed)):
        parts = path.split("/")
        # A file deleted but not yet committed is still listed.
        if len(parts) > 1 and parts[0] not in LEFT_OUT and os.path.isfile(os.path.join(root, path)):
            yield path


def arrows(root):
    """{(from folder, to folder): first include that makes the arrow}, and every folder."""
    folders = {name for name in os.listdir(root)
               if os.path.isdir(os.path.join(root, name)) and not name.startswith(".")}
    found = {}
    seen = set()
    for path in sources(root):
        origin = path.split("/")[0]
        seen.add(origin)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).split("/")[0]
                if target == origin or target not in folders:
                    continue
                seen.add(target)
                found.setdefault((origin, target), f'{path}:{number} includes "{match.group(1)}"')
    return found, seen


def cycles(graph):
    """Every elementary cycle once, starting at its least folder (at most MOST_CYCLES)."""
    result = []
    for start in sorted(graph):
        path = [start]

        def walk(node):
            for after in sorted(graph[node]):
                if len(result) >= MOST_CYCLES:
                    return
                if after == start:
                    result.append(path + [start])
                elif after > start and after not in path:
                    path.append(after)
                    walk(after)
                    path.pop()

        walk(start)
    return result


def levels(graph):
    """Level of each folder: 0 with no arrows out, else one above its highest target."""
    level = {}

    def of(node):
        if node not in level:
            level[node] = 1 + max((of(after) for after in graph[node]), default=-1)
        return level[node]

    for node in graph:
        of(node)
    return level


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found, folders = arrows(root)
    graph = {folder: set() for folder in folders}
    for origin, target in found:
        graph[origin].add(target)

    loops = cycles(graph)
    if loops:
        for chain in loops:
            print("layers: cycle " + " -> ".join(chain))
            for origin, target in zip(chain, chain[1:]):
                print(f"  {origin} -> {target}: {found[(origin, target)]}")
        if len(loops) >= MOST_CYCLES:
            print(f"layers: more cycles than the {MOST_CYCLES} shown")
        print("layers: a folder may include only folders below it; move what both sides need "
              "down (see Layers in CONTRIBUTING.md)")
        return 1

    level = levels(graph)
    rows = [sorted(folder for folder in graph if level[folder] == height)
            for height in range(max(level.values(), default=-1) + 1)]
    print("layers, bottom first: " + " < ".join(" ".join(row) for row in rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
