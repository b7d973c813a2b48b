#!/usr/bin/env bash
# Times the drop pipeline against find on reference trees of 100,000 and 1,000,000 entries,
# side by side in one run, warm cache: medians, the ratio to `find T`, peak memory per entry,
# and the longest time the window waited for the event loop.
#   bench/run.sh [runs]        (default 5; trees are kept in $BENCH_DIR, default /tmp/namvoro-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
dir="${BENCH_DIR:-/tmp/namvoro-bench}"
scripts/setup.sh
scripts/build.sh default >/dev/null
bin=build/default
mkdir -p "$dir"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in 100000 1000000; do
  tree="$dir/t$size"
  [ -d "$tree" ] || "$bin/bench_make_tree" "$tree" "$size"
  entries=$(find "$tree" | wc -l)
  find "$tree" >/dev/null  # warm the cache

  declare -A label command
  names=(find find_f find_sort full names_upper sorted)
  label[find]="find T"
  command[find]="find $tree"
  label[find_f]="find T -printf '%f\\n'"
  command[find_f]="find $tree -printf %f\\n"
  label[find_sort]="find T | LC_ALL=C.UTF-8 sort -f"
  command[find_sort]="sh -c 'find $tree | LC_ALL=C.UTF-8 sort -f'"
  label[full]="pipeline: full paths, files+folders, unsorted"
  command[full]="$bin/bench_drop $tree 10100011000110 /dev/null"
  label[names_upper]="pipeline: names only, upper case, unsorted"
  command[names_upper]="$bin/bench_drop $tree 10010010100110 /dev/null"
  label[sorted]="pipeline: full paths, sorted (ICU, case ignored)"
  command[sorted]="$bin/bench_drop $tree 01100011000110 /dev/null"

  declare -A times memory
  for name in "${names[@]}"; do times[$name]=""; memory[$name]=0; done
  longest_gap=0
  for ((i = 0; i < runs; i++)); do
    for name in "${names[@]}"; do
      read -r seconds kib < <(eval "$bin/bench_measure ${command[$name]}")
      times[$name]+="$seconds"$'\n'
      ((kib > memory[$name])) && memory[$name]=$kib
    done
    for opts in 10100011000110 01100011000110; do
      gap=$(NAMVORO_BENCH_SETTLE=1 "$bin/bench_drop" "$tree" "$opts" /dev/null 2>/dev/null |
            sed -n 's/.*event loop \([0-9]*\) ms/\1/p')
      ((gap > longest_gap)) && longest_gap=$gap
    done
  done

  base=$(printf '%s' "${times[find]}" | median)
  echo "== $tree: $entries entries, $runs runs each, medians"
  for name in "${names[@]}"; do
    m=$(printf '%s' "${times[$name]}" | median)
    LABEL="${label[$name]}" awk -v m="$m" -v b="$base" -v k="${memory[$name]}" -v n="$entries" \
      'BEGIN { printf "  %-50s %7.3f s  %5.2f x find T  %7.1f MiB  %6.1f bytes/entry\n", ENVIRON["LABEL"], m, m / b, k / 1024, k * 1024 / n }'
  done
  echo "  longest wait of the event loop during the drops: $longest_gap ms"
  unset label command times memory
done
