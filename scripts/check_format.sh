#!/usr/bin/env bash
# Fails when a C++ source of the project is not formatted as .clang-format says; the fix is
#   cmake --build --preset default --target format
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
