#!/usr/bin/env bash
# Runs the toolkit-free tests (core_tests) under valgrind's memcheck, from a plain build of
# their own (preset "valgrind", build/valgrind): the sanitizer build cannot run under
# valgrind, and memcheck also sees reads of uninitialised memory, which it does not. Fails on
# any memory error and on memory that is definitely lost. Left to the other builds: the walks
# of all of /proc (and, through its links, of the whole file system), twenty of which would
# take most of an hour here; and the walk in a child under a real limit on threads, which
# ends with _exit while its workers still hold their memory, and whose exit code, which
# carries its result, memcheck replaces when it counts that memory as lost; and the drop that
# gives its memory back to the system, measured in the process's resident size, which
# memcheck's own allocator keeps.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh valgrind
cmake --preset valgrind >/dev/null
cmake --build --preset valgrind
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --quiet \
  build/valgrind/tests/core_tests --gtest_brief=1 \
  --gtest_filter='-WalkFaults.ProcWhile*:RefusedThreads.UnderARealLimit*:DropRoutine.MemoryGoesBack*'
