#!/usr/bin/env bash
# Runs the tests of the walk, of the sorted list and of the drop under ThreadSanitizer
# (preset "tsan", build/tsan): the walk reads folders on worker threads, a sorted list makes
# its keys on several, and no data may race. Fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset tsan >/dev/null
cmake --build --preset tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Less the walks of all of /proc beside processes forked on another thread: forking while
# threads run is what the sanitizer does not follow, and twenty walks of the whole file
# system through /proc's links take long under it.
build/tsan/tests/core_tests --gtest_brief=1 \
  --gtest_filter='ExpandDirectory*:WalkFaults*:ReadAhead*:WalkNotes*:NameList*:RefusedThreads*:-WalkFaults.ProcWhile*'
# Less the drop that opens the about dialog: Qt, which is not built with ThreadSanitizer,
# draws its pictures on a thread pool whose locks the sanitizer cannot see.
QT_QPA_PLATFORM=offscreen build/tsan/tests/gui_tests --gtest_brief=1 \
  --gtest_filter='MainFormDrop*:-MainFormDrop.TheOtherButtons*'
