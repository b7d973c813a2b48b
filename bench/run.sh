#!/usr/bin/env bash
# Times the drop pipeline against find (and bfs and fd, the parallel walkers) on reference
# trees of 100,000 and 1,000,000 entries, and on a scattered tree of 1,000,000 (its entries
# created in random order across its folders, so that they lie on the disk out of walk
# order), side by side in one run: medians, the ratio to
# `find T`, peak memory per entry, and the longest time the window waited for the event
# loop (in all, and the program's own part without the pauses of the whole machine, which
# only root can tell apart). Warm cache first; then, when run as root, cold: the page cache is dropped before each
# cold run. Warm, it also times the command line's --print in the list, table and tree formats
# against find -printf and tree, each writing into a pipe, with hidden names included. Last,
# a share over the network: the 100,000 tree through a FUSE view that answers every folder
# read after 2 ms, the drop against find (needs root for the mount).
#   bench/run.sh [runs]        (default 5; trees are kept in $BENCH_DIR, default /tmp/namvoro-bench)
# $BENCH_BUILD names another build folder than build/default, configured with the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
dir="${BENCH_DIR:-/tmp/namvoro-bench}"
scripts/setup.sh bfs fd-find tree
bin="${BENCH_BUILD:-build/default}"
if [ "$bin" = build/default ]; then
  scripts/build.sh default >/dev/null
else
  cmake --preset default -B "$bin" >/dev/null
  cmake --build "$bin" >/dev/null
fi
mkdir -p "$dir"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# The settings --print reads: the bench's own, with hidden names included, as find and tree -a
# list them.
print_config=$(mktemp -d)
trap 'rm -rf "$print_config"' EXIT
mkdir -p "$print_config/Vostrand Software"
printf '[General]\nHiddenNames=1\n' >"$print_config/Vostrand Software/Namvoro!.ini"
print="env XDG_CONFIG_HOME=$print_config $bin/namvoro --print"

cold=1
if [ "$(id -u)" -ne 0 ] || ! (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
  cold=0
  echo "Cold runs skipped: dropping the page cache needs root (run as root for them)."
fi
drop_cache() { sync; echo 3 >/proc/sys/vm/drop_caches; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The longest wait of the event loop during one drop, in all and the program's own part of it
# (without the pauses of the whole machine, which a virtual machine's host makes): bench_drop
# prints them, and the longest pause of the machine.
wait_of() { sed -n 's/.*event loop \([0-9]*\) ms.*/\1/p'; }
own_wait_of() { sed -n "s/.*the program's own \([0-9]*\) ms.*/\1/p"; }
pause_of() { sed -n 's/.*stood still for up to \([0-9]*\) ms.*/\1/p'; }

for shape in 100000 1000000 scattered; do
  if [ "$shape" = scattered ]; then
    size=1000000
    tree="$dir/s$size"
    [ -d "$tree" ] || "$bin/bench_make_tree" "$tree" "$size" scattered
  else
    size=$shape
    tree="$dir/t$size"
    [ -d "$tree" ] || "$bin/bench_make_tree" "$tree" "$size"
  fi
  entries=$(find "$tree" | wc -l)

  declare -A label command
  names=(find find_f find_sort)
  label[find]="find T"
  command[find]="find $tree"
  label[find_f]="find T -printf '%f\\n'"
  command[find_f]="find $tree -printf %f\\n"
  label[find_sort]="find T | LC_ALL=C.UTF-8 sort -f"
  command[find_sort]="sh -c 'find $tree | LC_ALL=C.UTF-8 sort -f'"
  if command -v bfs >/dev/null; then
    names+=(bfs)
    label[bfs]="bfs T"
    command[bfs]="bfs $tree"
  fi
  if command -v fdfind >/dev/null; then
    names+=(fd fd_j8)
    label[fd]="fd -u . T"
    command[fd]="fdfind -u . $tree"
    label[fd_j8]="fd -u -j8 . T"
    command[fd_j8]="fdfind -u -j8 . $tree"
  fi
  names+=(full names_upper sorted)
  label[full]="pipeline: full paths, files+folders, unsorted"
  command[full]="$bin/bench_drop $tree 10100011000110 /dev/null"
  label[names_upper]="pipeline: names only, upper case, unsorted"
  command[names_upper]="$bin/bench_drop $tree 10010010100110 /dev/null"
  label[sorted]="pipeline: full paths, sorted (ICU, case ignored)"
  command[sorted]="$bin/bench_drop $tree 01100011000110 /dev/null"
  # The scattered tree: the walkers and the pipeline only.
  if [ "$shape" != scattered ]; then
    names+=(choices)
    label[choices]="pipeline: sorted, every further choice on"
    command[choices]="$bin/bench_drop $tree 01100011000110 /dev/null NaturalOrder=1 LineBreak=LF RelativePaths=1 HiddenNames=1 WithoutExtension=1 ShellQuoting=1"
    # The command line's list into a pipe, beside the tools that write the same into one: full
    # paths, files and folders, folders expanded.
    names+=(find_pipe print_list find_table print_table)
    label[find_pipe]="find T | cat"
    command[find_pipe]="sh -c 'find $tree | cat >/dev/null'"
    label[print_list]="namvoro --print, unsorted | cat"
    command[print_list]="sh -c '$print --options=10100011000110 $tree | cat >/dev/null'"
    label[find_table]="find T -printf '%p\\t%s\\t%T@\\n' | cat"
    command[find_table]="sh -c 'find $tree -printf \"%p\\t%s\\t%T@\\n\" | cat >/dev/null'"
    label[print_table]="namvoro --print --format=table, unsorted | cat"
    command[print_table]="sh -c '$print --format=table --options=10100011000110 $tree | cat >/dev/null'"
    if command -v tree >/dev/null; then
      names+=(tree_a print_tree)
      label[tree_a]="tree -a --noreport T | cat"
      command[tree_a]="sh -c 'tree -a --noreport $tree | cat >/dev/null'"
      label[print_tree]="namvoro --print --format=tree, sorted | cat"
      command[print_tree]="sh -c '$print --format=tree --options=01100011000110 $tree | cat >/dev/null'"
    fi
  fi

  for mode in warm cold; do
    [ "$mode" = cold ] && [ "$cold" -eq 0 ] && continue
    # Cold: the walkers and the unsorted drop, each from an empty page cache.
    run_names=()
    for name in "${names[@]}"; do
      case "$mode:$name" in
        warm:* | cold:find | cold:bfs | cold:fd | cold:fd_j8 | cold:full) run_names+=("$name") ;;
      esac
    done
    declare -A times memory
    for name in "${run_names[@]}"; do times[$name]=""; memory[$name]=0; done
    [ "$mode" = warm ] && find "$tree" >/dev/null
    longest_wait=0
    longest_own_wait=0
    longest_pause=0
    told_apart=1
    for ((i = 0; i < runs; i++)); do
      for name in "${run_names[@]}"; do
        [ "$mode" = cold ] && drop_cache
        read -r seconds kib < <(eval "$bin/bench_measure ${command[$name]}")
        times[$name]+="$seconds"$'\n'
        ((kib > memory[$name])) && memory[$name]=$kib
      done
      for opts in 10100011000110 01100011000110; do
        [ "$mode" = cold ] && drop_cache
        said=$(NAMVORO_BENCH_SETTLE=1 "$bin/bench_drop" "$tree" "$opts" /dev/null 2>/dev/null)
        wait=$(wait_of <<<"$said")
        own_wait=$(own_wait_of <<<"$said")
        pause=$(pause_of <<<"$said")
        [ -z "$pause" ] && told_apart=0 && pause=0
        ((wait > longest_wait)) && longest_wait=$wait
        ((own_wait > longest_own_wait)) && longest_own_wait=$own_wait
        ((pause > longest_pause)) && longest_pause=$pause
      done
    done

    base=$(printf '%s' "${times[find]}" | median)
    echo "== $tree: $entries entries, $mode cache, $runs runs each, medians"
    declare -A ratio per_entry med
    for name in "${run_names[@]}"; do
      m=$(printf '%s' "${times[$name]}" | median)
      med[$name]=$m
      ratio[$name]=$(awk -v m="$m" -v b="$base" 'BEGIN { printf "%.2f", m / b }')
      per_entry[$name]=$(awk -v k="${memory[$name]}" -v n="$entries" 'BEGIN { printf "%.0f", k * 1024 / n }')
      LABEL="${label[$name]}" awk -v m="$m" -v r="${ratio[$name]}" -v k="${memory[$name]}" \
        -v e="${per_entry[$name]}" \
        'BEGIN { printf "  %-50s %7.3f s  %5.2f x find T  %7.1f MiB  %6d bytes/entry\n", ENVIRON["LABEL"], m, r, k / 1024, e }'
    done
    echo "  longest wait of the event loop during the drops ($mode): $longest_wait ms in all," \
      "$longest_own_wait ms the program's own"
    if [ "$told_apart" -eq 1 ]; then
      echo "  (the whole machine stood still for up to $longest_pause ms during the drops)"
    else
      echo "  (pauses of the whole machine not told apart, as that needs root: all counts as the program's)"
    fi
    # The goals, for the large trees.
    if [ "$size" -eq 1000000 ]; then
      check() { if awk "BEGIN { exit !($2) }"; then echo "  goal met:    $1"; else echo "  goal missed: $1"; fi; }
      check "the program's own longest wait of the event loop at most 16 ms in every run ($longest_own_wait ms)" \
        "$longest_own_wait <= 16"
      if [ "$mode" = warm ] && [ "$shape" != scattered ]; then
        check "unsorted at most 0.6 x find (${ratio[full]})" "${ratio[full]} <= 0.6"
        check "sorted at most 1.2 x find (${ratio[sorted]})" "${ratio[sorted]} <= 1.2"
        check "at most 150 bytes/entry unsorted (${per_entry[full]})" "${per_entry[full]} <= 150"
        check "at most 200 bytes/entry sorted (${per_entry[sorted]})" "${per_entry[sorted]} <= 200"
        check "sorted with every choice at most 1.2 x find (${ratio[choices]})" "${ratio[choices]} <= 1.2"
        check "at most 200 bytes/entry with every choice (${per_entry[choices]})" \
          "${per_entry[choices]} <= 200"
        # The command line against the tool that writes the same, both into a pipe.
        against() { awk -v a="${med[$1]}" -v b="${med[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
        r=$(against print_list find_pipe)
        check "--print unsorted at most 0.8 x find T | cat ($r; ${ratio[print_list]} x find T)" \
          "$r <= 0.8"
        r=$(against print_table find_table)
        check "--print --format=table unsorted at most 0.5 x find T -printf '%p\\t%s\\t%T@\\n' ($r)" \
          "$r <= 0.5"
        if [ -n "${med[tree_a]:-}" ]; then
          r=$(against print_tree tree_a)
          check "--print --format=tree sorted at most 0.3 x tree -a --noreport T ($r)" "$r <= 0.3"
        else
          echo "  goal missed: --print --format=tree sorted at most 0.3 x tree -a (tree is not installed)"
        fi
      elif [ "$mode" = cold ]; then
        check "cold unsorted at most 0.35 x cold find (${ratio[full]})" "${ratio[full]} <= 0.35"
        if [ -n "${ratio[fd_j8]:-}" ]; then
          r=$(awk -v a="${med[full]}" -v b="${med[fd_j8]}" 'BEGIN { printf "%.2f", a / b }')
          check "cold unsorted at most 0.8 x cold fd -u -j8 ($r)" "$r <= 0.8"
        else
          echo "  goal missed: cold unsorted at most 0.8 x cold fd -u -j8 (fd is not installed)"
        fi
      fi
    fi
    unset times memory ratio per_entry med
  done
  unset label command
done

# A share over the network: the 100,000 tree through a FUSE view that answers every read of a
# folder's listing after 2 ms. The kernel keeps no listing of it, so every run waits for every
# folder, the walkers as the drop.
share="$dir/share"
if [ ! -x "$bin/bench_slow_fs" ]; then
  echo "Share skipped: bench_slow_fs was not built (it needs libfuse3-dev)."
else
  mkdir -p "$share"
  "$bin/bench_slow_fs" "$dir/t100000" "$share" 2 &
  fs=$!
  trap 'fusermount3 -u "$share" 2>/dev/null; rm -rf "$print_config"' EXIT
  for ((i = 0; i < 100; i++)); do mountpoint -q "$share" && break; sleep 0.05; done
  if ! mountpoint -q "$share"; then
    echo "Share skipped: the FUSE view was not mounted (mounting needs FUSE and its rights)."
  else
    entries=$(find "$share" | wc -l)
    find_times="" drop_times=""
    for ((i = 0; i < runs; i++)); do
      read -r seconds _ < <("$bin/bench_measure" find "$share")
      find_times+="$seconds"$'\n'
      read -r seconds _ < <("$bin/bench_measure" "$bin/bench_drop" "$share" 10100011000110 /dev/null)
      drop_times+="$seconds"$'\n'
    done
    find_m=$(printf '%s' "$find_times" | median)
    drop_m=$(printf '%s' "$drop_times" | median)
    r=$(awk -v a="$drop_m" -v b="$find_m" 'BEGIN { printf "%.2f", a / b }')
    echo "== a share answering each folder read after 2 ms: $entries entries, $runs runs each, medians"
    printf '  %-50s %7.3f s\n' "find T" "$find_m" "pipeline: full paths, files+folders, unsorted" "$drop_m"
    if awk "BEGIN { exit !($r <= 0.15) }"; then
      echo "  goal met:    unsorted at most 0.15 x find on the share ($r)"
    else
      echo "  goal missed: unsorted at most 0.15 x find on the share ($r)"
    fi
  fi
  fusermount3 -u "$share" 2>/dev/null || true
  wait "$fs" || true
fi
