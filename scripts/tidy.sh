#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the toolkit-free core: the sources of
# the library namvoro_core (collect/, options/, shell/, about/ and the platform files without
# Qt), with the compile commands of the default build. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
# The core's sources, as the build compiles them.
mapfile -t sources < <(python3 - <<'PY'
import json
for entry in json.load(open("build/default/compile_commands.json")):
    if "/namvoro_core.dir/" in entry.get("output", entry["command"]):
        print(entry["file"])
PY
)
[ ${#sources[@]} -gt 0 ] || { echo "tidy: no sources of namvoro_core in the compile commands" >&2; exit 1; }
# The build's compiler is GCC, whose warning options clang does not all know.
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build/default --quiet \
    --extra-arg=-Wno-unknown-warning-option 2> >(grep -v ' warnings\? generated\.$' >&2)
echo "tidy: ${#sources[@]} sources of the core, no findings"
