#!/usr/bin/env bash
# `namvoro --print` as a script meets it, with no display at all: the list of a small tree
# (umlauts, blanks, ";", a hidden file, nested and empty folders) in every format on standard
# output; what is left out named on standard error with status 1; calls it cannot follow
# refused with status 2; the stored choices applied unless the call names others; a reader
# that closes the pipe early; and nothing stored.
# Usage: tests/print_check.sh PROGRAM
set -uo pipefail
program="$1"
failed=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out="$dir/out" err="$dir/err"
export XDG_CONFIG_HOME="$dir/config"
settings="$XDG_CONFIG_HOME/Vostrand Software/Namvoro!.ini"

tree="$dir/Projekt"
mkdir -p "$tree/Bilder/Tief" "$tree/Leer"
head -c 1234 /dev/zero >"$tree/Notizen.txt"
printf 'jpg' >"$tree/Bilder/Urlaub 1.jpg"
printf 'png' >"$tree/Bilder/Tief/unten.png"
printf 'x' >"$tree/Ärger; öde ü.txt"
: >"$tree/.versteckt"
# Full paths, files and folders, case kept, folders expanded; sorted or in drop order.
sorted=--options=01100011000110
drop_order=--options=10100011000110

# Runs --print with no display; a window that opens by mistake ends in the timeout.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" --print "$@" >"$out" 2>"$err"
}
fail() {
  echo "FAILED: $*" >&2
  echo "  stdout: $(head -c 600 "$out")" >&2
  echo "  stderr: $(head -c 400 "$err")" >&2
  failed=1
}
# Runs --print and expects status 0, nothing on standard error, and `lines` lines.
printed() {
  local what="$1" lines="$2"
  shift 2
  run "$@"
  local status=$?
  [ "$status" -eq 0 ] && [ ! -s "$err" ] && [ "$(wc -l <"$out")" -eq "$lines" ] ||
    { fail "$what (status $status, $(wc -l <"$out") lines, expected $lines)"; return 1; }
}
has_line() { tr -d '\r' <"$out" | grep -qxF -- "$1"; }

# The entries of the tree: 4 folders and 4 files, the hidden file left out as stored by default.
printed "list" 8 --format=list "$sorted" "$tree" &&
  has_line "$tree" && has_line "$tree/Ärger; öde ü.txt" && has_line "$tree/Bilder/Urlaub 1.jpg" &&
  has_line "$tree/Leer" && ! grep -q versteckt "$out" &&
  [ "$(grep -c $'\r$' "$out")" -eq 8 ] || fail "list: the entries with CR LF, as stored by default"

printed "table" 9 --format=table "$sorted" "$tree" &&
  has_line $'Name\tGröße\tGeändert\tArt' && tr -d '\r' <"$out" | grep -q $'^'"$tree/Notizen.txt"$'\t1234\t' ||
  fail "table: a header and tab-separated fields"

printed "csv" 9 --format=csv "$sorted" "$tree" &&
  [ "$(head -n 1 "$out" | tr -d '\r')" = "Name;Größe;Geändert;Art" ] &&
  tr -d '\r' <"$out" | grep -q '^"'"$tree"'/Ärger; öde ü.txt";1;' &&
  tr -d '\r' <"$out" | grep -q "^$tree/Leer;;.*;Ordner\$" ||
  fail "csv: the header, a name with \";\" quoted, a folder without size"

printed "tree" 8 --format=tree "$sorted" "$tree" &&
  has_line "$tree" && has_line "├── Ärger; öde ü.txt" && has_line "│   ├── Tief" &&
  has_line "│   │   └── unten.png" && has_line "│   └── Urlaub 1.jpg" && has_line "└── Notizen.txt" ||
  fail "tree: the dropped folder, then its entries with tree glyphs"

printed "markdown" 8 --format=markdown "$sorted" "$tree" &&
  has_line "- [Projekt]($tree)" &&
  grep -qF "[Urlaub 1.jpg]($tree/Bilder/Urlaub%201.jpg)" "$out" ||
  fail "markdown: nested links, blanks in a target encoded"

printed "m3u" 5 --format=m3u "$sorted" "$tree" &&
  [ "$(head -n 1 "$out" | tr -d '\r')" = "#EXTM3U" ] && has_line "$tree/Notizen.txt" &&
  ! has_line "$tree/Leer" || fail "m3u: #EXTM3U first, files only"

printed "uri" 8 --format=uri "$sorted" "$tree" &&
  ! tr -d '\r' <"$out" | grep -qv '^file:///' &&
  grep -q '/%C3%84rger%3B%20%C3%B6de%20%C3%BC\.txt' "$out" ||
  fail "uri: every line a file URL, umlauts, blanks and \";\" encoded"

printed "json" 10 --format=json "$sorted" "$tree" &&
  python3 -c '
import json, sys
entries = json.load(open(sys.argv[1], encoding="utf-8"))
names = sorted(e["name"] for e in entries)
assert names == sorted(["Projekt", "Ärger; öde ü.txt", "Bilder", "Leer", "Notizen.txt", "Tief",
                        "unten.png", "Urlaub 1.jpg"]), names
notes = next(e for e in entries if e["name"] == "Notizen.txt")
assert notes["size"] == 1234 and notes["kind"] == "file", notes
' "$out" || fail "json: parses, one object per entry with its size"

printed "template" 8 --template='{name}|{size}|{kind}|{{{depth}}}' "$drop_order" "$tree" &&
  has_line "Notizen.txt|1234|Datei|{1}" && has_line "Urlaub 1.jpg|3|Datei|{2}" &&
  has_line "Projekt||Ordner|{0}" || fail "template: fields and doubled braces"

printed "filters, depth, separator and summary" 2 --format=list --include='*.txt' --exclude=Bilder \
  --max-depth=1 --separator='; ' --summary --options=01010101000110 "$tree" &&
  [ "$(head -n 1 "$out" | tr -d '\r')" = "Ärger; öde ü.txt; Notizen.txt" ] ||
  fail "filters and separator: the two text files of the first level in one line"
tr -d '\r' <"$out" | tail -n 1 | grep -q ', 1 durch Filter ausgelassen$' ||
  fail "summary: how many entries the filters left out"
printed "summary" 5 --summary --options=01010101000110 "$tree" &&
  tr -d '\r' <"$out" | tail -n 1 | grep -q '^[0-9]* Ordner, 4 Dateien, ' ||
  fail "summary: a last line with the counts"

# A missing item: the rest is printed, the reason goes to standard error, status 1.
run "$sorted" "$tree/Notizen.txt" "$dir/gibt-es-nicht"
status=$?
[ "$status" -eq 1 ] && has_line "$tree/Notizen.txt" &&
  grep -qF "nicht gefunden: $dir/gibt-es-nicht" "$err" && ! grep -q $'\r' "$err" ||
  fail "a missing item (status $status)"

# A list with no line prints nothing and says why.
run --options=01010101000110 "$tree/Leer"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$out" ] && grep -qx 'Es wurde kein Name gesammelt.' "$err" &&
  ! grep -q Zwischenablage "$err" || fail "an empty list (status $status)"

# Calls that cannot be followed.
for args in "--format=xml $tree" "--max-depth=-1 $tree" "--options=0101 $tree" "--template={nam} $tree" ""; do
  # shellcheck disable=SC2086 # the words of each call, on purpose
  run $args
  status=$?
  [ "$status" -eq 2 ] && [ ! -s "$out" ] && head -n 1 "$err" | grep -q '^namvoro: ' ||
    fail "--print $args (status $status) is refused"
done

# A reader that has enough closes the pipe; the program ends quietly, and with its status.
mkdir "$dir/Viele"
for i in $(seq 1 2000); do : >"$dir/Viele/Eine ziemlich lange Datei mit der Nummer $i.txt"; done
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --print "$sorted" "$dir/Viele" 2>"$err" | head -n 1 >"$out"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && [ ! -s "$err" ] && has_line "$dir/Viele" || fail "a pipe closed early (status $status)"

[ ! -e "$XDG_CONFIG_HOME" ] || fail "--print stored something: $(ls -R "$XDG_CONFIG_HOME")"

# Stored choices apply, and the call's win over them; a faulty stored template is refused.
mkdir -p "$(dirname "$settings")"
printf '[General]\nOptions=01010101000110\nFormat=csv\n' >"$settings"
printed "stored csv" 5 "$tree" && [ "$(head -n 1 "$out" | tr -d '\r')" = "Name;Größe;Geändert;Art" ] ||
  fail "the stored format"
printed "csv stored, list named" 4 --format=list "$tree" && has_line "Notizen.txt" ||
  fail "the named format over the stored one"
printf '[General]\nFormat=template\nTemplate={nam}\n' >"$settings"
run "$tree"
status=$?
[ "$status" -eq 2 ] && [ ! -s "$out" ] && grep -q '^namvoro: Die gespeicherte Vorlage „{nam}“ geht nicht\.$' "$err" ||
  fail "a faulty stored template (status $status)"

[ "$failed" -eq 0 ] && echo "--print of $program: every format, statuses 0, 1 and 2, a closed pipe, stored choices, without a display"
exit "$failed"
