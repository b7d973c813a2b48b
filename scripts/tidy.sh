#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's own sources: those of the
# toolkit-free library namvoro_core and of the windows' library namvoro_gui (forms/ and the Qt
# side of platform/), not the files that AUTOMOC and AUTORCC generate, with the compile
# commands of the default build (or of the build folder given, configured with the default
# preset). Headers count wherever they sit in the project's folders. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
scripts/setup.sh
cmake --preset default -B "$build" >/dev/null
# The libraries' sources, as the build compiles them; generated ones sit in the build folder.
mapfile -t sources < <(python3 - "$build" <<'PY'
import json, os, sys
build = os.path.realpath(sys.argv[1])
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    output = entry.get("output", entry["command"])
    if ("/namvoro_core.dir/" in output or "/namvoro_gui.dir/" in output) \
            and not os.path.realpath(entry["file"]).startswith(build + os.sep):
        print(entry["file"])
PY
)
[ ${#sources[@]} -gt 0 ] || { echo "tidy: no sources of the libraries in the compile commands" >&2; exit 1; }
# The program's source folders (not tests/, fuzz/, bench/); no header of Qt or of the system
# sits in one of them.
folders=$(git ls-files '*.h' | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u |
  grep -vxE 'tests|fuzz|bench|resources' | paste -sd '|')
# The build's compiler is GCC, whose warning options clang does not all know. Qt's headers
# make each window's file slow to check: as many at once as there are cores.
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --header-filter="/($folders)/[^/]*\.h$" \
    --extra-arg=-Wno-unknown-warning-option 2> >(grep -v ' warnings\? generated\.$' >&2)
echo "tidy: ${#sources[@]} sources of the core and the windows, no findings"
