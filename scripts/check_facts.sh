#!/usr/bin/env bash
# Fails when a text that states the release or the application id disagrees with
# CMakeLists.txt, where both are set once (project(... VERSION ...), NAMVORO_APP_ID and
# NAMVORO_RELEASE_DATE). The build takes them from there; these texts are written by hand:
#   README.md               the package's file name, the application id
#   packaging/changelog     the newest entry's version and date
# (a package's version carries the package's own revision after a "-", which is left aside)
#   CHANGELOG.md            the newest entry's version, and its date if it gives one
#   resources/<id>.desktop  the icon
#   resources/<id>.metainfo.xml.in   the id, the launchable desktop entry, the icon
# Each disagreement is one line naming the file and both values.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
# differs FILE WHAT FOUND WANTED: one line when FOUND is not WANTED.
differs() {
  if [ "$3" != "$4" ]; then
    echo "facts: $1: $2 is \"$3\", CMakeLists.txt says \"$4\"" >&2
    failed=1
  fi
}

version=$(sed -n 's/^project(Namvoro VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
app_id=$(sed -n 's/^set(NAMVORO_APP_ID \([^ )]*\))$/\1/p' CMakeLists.txt)
release_date=$(sed -n 's/^set(NAMVORO_RELEASE_DATE \([^ )]*\))$/\1/p' CMakeLists.txt)
for fact in version app_id release_date; do
  [ -n "${!fact}" ] || { echo "facts: CMakeLists.txt: cannot read the $fact" >&2; exit 1; }
done

# README: every package file name and every application id it gives.
while read -r found; do
  differs README.md "the version in the package's name" "$found" "$version"
done < <(grep -o 'namvoro_[0-9][^_]*_' README.md | sed 's/^namvoro_//; s/_$//; s/-[^-]*$//' | sort -u)
while read -r found; do
  differs README.md "the application id" "$found" "$app_id"
done < <(grep -o 'application id `[^`]*`' README.md | sed 's/.*`\(.*\)`/\1/' | sort -u)

# The Debian changelog: "namvoro (VERSION) ..." on top, its trailer line with the date.
top=$(head -n 1 packaging/changelog)
differs packaging/changelog "the newest entry's version" \
  "$(sed -n 's/^namvoro (\([^)]*\)).*/\1/p' <<<"$top" | sed 's/-[^-]*$//')" "$version"
trailer=$(grep -m 1 '^ -- ' packaging/changelog || true)
stamp=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' <<<"$trailer")
# The day as written ("Sat, 12 Dec 2026 12:00:00 +0000"), whatever its time zone.
day=$(date -d "$(cut -d ' ' -f 2-4 <<<"$stamp")" +%F 2>/dev/null || echo "$stamp")
differs packaging/changelog "the newest entry's date" "$day" "$release_date"

# The project's changelog: "## VERSION" or "## VERSION (DATE or a word)" on top.
heading=$(grep -m 1 '^## ' CHANGELOG.md || true)
differs CHANGELOG.md "the newest entry's version" "$(sed 's/^## \([^ ]*\).*/\1/' <<<"$heading")" \
  "$version"
stated=$(grep -o '[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}' <<<"$heading" || true)
[ -z "$stated" ] || differs CHANGELOG.md "the newest entry's date" "$stated" "$release_date"

# The desktop entry and the metainfo file, which CMake finds by the id in their names.
desktop="resources/$app_id.desktop"
metainfo="resources/$app_id.metainfo.xml.in"
for file in "$desktop" "$metainfo"; do
  [ -f "$file" ] || { echo "facts: $file: missing, CMakeLists.txt names the id \"$app_id\"" >&2; failed=1; }
done
if [ -f "$desktop" ]; then
  differs "$desktop" "the icon" "$(sed -n 's/^Icon=//p' "$desktop")" "$app_id"
fi
if [ -f "$metainfo" ]; then
  differs "$metainfo" "the id" "$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")" "$app_id"
  differs "$metainfo" "the launchable" \
    "$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")" \
    "$app_id.desktop"
  differs "$metainfo" "the icon" "$(sed -n 's|^ *<icon type="stock">\(.*\)</icon>$|\1|p' "$metainfo")" \
    "$app_id"
fi

[ "$failed" -eq 0 ] || exit 1
echo "facts: version $version, id $app_id and date $release_date agree everywhere"
