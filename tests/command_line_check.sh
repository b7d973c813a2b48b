#!/usr/bin/env bash
# The program's command line as a user meets it, with no display at all: --help and
# --version answer with status 0 and open nothing, an unknown option and --print without a file
# are refused with status 2 and a German message, and a start without a display says so
# instead of hanging. tests/print_check.sh runs --print itself.
# Usage: tests/command_line_check.sh PROGRAM VERSION
set -uo pipefail
program="$1" version="$2"
failed=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Runs the program with no display; a window that opens by mistake ends in the timeout.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$@" >"$out" 2>"$err"
}
fail() {
  echo "FAILED: $*" >&2
  echo "  stdout: $(head -c 400 "$out")" >&2
  echo "  stderr: $(head -c 400 "$err")" >&2
  failed=1
}

run --help; status=$?
[ "$status" -eq 0 ] && [ ! -s "$err" ] && head -n 1 "$out" | grep -qxF 'Aufruf: namvoro [QT-OPTION ...] [--] [DATEI ...]' &&
  grep -q -- '-v, --version' "$out" && grep -q -- '^  --print ' "$out" || fail "--help (status $status)"

run --version; status=$?
[ "$status" -eq 0 ] && [ ! -s "$err" ] && head -n 1 "$out" | grep -qxF "Namvoro! $version" &&
  grep -q '^Lizenz: MIT\.' "$out" || fail "--version (status $status), expected version $version"

run --gibt-es-nicht; status=$?
[ "$status" -eq 2 ] && [ ! -s "$out" ] &&
  head -n 1 "$err" | grep -qxF 'namvoro: unbekannte Option „--gibt-es-nicht“.' ||
  fail "an unknown option (status $status)"

run --print; status=$?
[ "$status" -eq 2 ] && [ ! -s "$out" ] &&
  head -n 1 "$err" | grep -qxF 'namvoro: „--print“ braucht mindestens eine Datei oder ein Verzeichnis.' ||
  fail "--print without a file (status $status)"

run; status=$?
[ "$status" -eq 2 ] && grep -q 'keine Anzeige gesetzt' "$err" || fail "a start without a display (status $status)"

[ "$failed" -eq 0 ] && echo "command line of $program: --help, --version, an unknown option, --print without a file and no display answered"
exit "$failed"
