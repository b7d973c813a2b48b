#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
No display is set (DISPLAY or WAYLAND_DISPLAY), so the window cannot open.
Run this command inside a desktop session, or under a virtual display:
  apt-get install xvfb && xvfb-run -a ./scripts/run.sh
TEXT
  exit 2
fi
scripts/setup.sh
scripts/build.sh default
exec build/default/namvoro "$@"
