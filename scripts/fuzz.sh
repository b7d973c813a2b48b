#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", build/fuzz) and runs each for SECONDS
# (default 60), starting from its seeds in fuzz/corpus/<name>/, as many at once as there
# are cores. Fails when a fuzzer finds an input that crashes or breaks one of its rules; the
# input is left in build/fuzz/run/<name>/crashes/, to be replayed with
#   build/fuzz/fuzz/<name>_fuzzer <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

# clang with its runtime libraries, libFuzzer among them (Debian: libclang-rt-<version>-dev,
# which libclang-rt-dev pulls in for the clang that the package clang installs).
scripts/setup.sh clang libclang-rt-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# The coordinate fuzzer also reads in locales whose decimal separator is not ".": German ","
# and Pashto's two-byte U+066B, compiled from the system's locale sources (package locales).
locales="$PWD/build/fuzz/locales"
for locale in de_DE.UTF-8 ps_AF.UTF-8; do
  if [ ! -e "$locales/$locale/LC_NUMERIC" ]; then
    mkdir -p "$locales"
    # localedef exits with 1 for mere warnings; the compiled files tell success.
    localedef -i "${locale%%.*}" -f UTF-8 "$locales/$locale" >/dev/null 2>&1 || true
  fi
done
export LOCPATH="$locales"

# Longest input per target: room for a few times what the program ever stores or receives,
# small enough that the fuzzer does not waste its time on length.
declare -A max_len=([coordinate]=64 [drop]=1024 [link_template]=512 [names]=256 [options]=64 [uri_list]=1024)

run() {
  local name="$1" work="build/fuzz/run/$1"
  rm -rf "$work/crashes"
  mkdir -p "$work/corpus" "$work/crashes"
  # New inputs go to the work corpus; the committed seeds are only read.
  "build/fuzz/fuzz/${name}_fuzzer" "$work/corpus" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 \
    -artifact_prefix="$work/crashes/" -print_final_stats=1 >"$work/log" 2>&1
}

names=(coordinate drop link_template names options uri_list)
declare -A pid
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run "$name" &
  pid[$name]=$!
  running=$((running + 1))
done

failed=()
for name in "${names[@]}"; do
  work="build/fuzz/run/$name"
  status=0
  wait "${pid[$name]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    failed+=("$name")
    echo "fuzz $name: FOUND A FAULT (exit $status) after ${runs:-?} runs"
    grep -v '^#' "$work/log" | tail -n 40
    ls "$work"/crashes/* 2>/dev/null || true
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: faults found by: ${failed[*]}" >&2; exit 1; }
