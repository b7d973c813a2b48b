#!/usr/bin/env bash
# Builds the Debian package build/package/namvoro_<version>-<revision>_<arch>.deb and checks it.
#
# The build is the one a distribution makes: Release, Debian's compiler and linker flags
# (dpkg-buildflags with all hardening: _FORTIFY_SOURCE, a position-independent program, relro
# and immediate binding), installed below /usr, without the tests; for
# us also with warnings as errors. CPack packs it, with dpkg-shlibdeps for the library
# dependencies. The checks: lintian without errors, warnings or hardening tags, the desktop
# entry and the
# metainfo file through their validators, the files a desktop needs in their places, and the
# unpacked program's command line without a display, and both manual pages as man shows them. The version and the application id are
# the build's, from CMakeLists.txt; scripts/check_facts.sh keeps the hand-written texts in step.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file, which CPack runs to find the libraries; the checkers.
scripts/setup.sh dpkg-dev file lintian desktop-file-utils appstream man-db
build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DNAMVORO_BUILD_TESTS=OFF -DNAMVORO_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
rm -f "$build"/namvoro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
# The release and the application id as the build took them from CMakeLists.txt.
fact() {
  sed -n "s/^inline constexpr const char\* $1 = \"\(.*\)\";\$/\1/p" "$build/generated/program/version.h"
}
version=$(fact kVersionString)
id=$(fact kAppId)
if [ -z "$version" ] || [ -z "$id" ]; then
  echo "no release or application id in $build/generated/program/version.h" >&2
  exit 1
fi
shopt -s nullglob
debs=("$build/namvoro_${version}-"*"_$(dpkg --print-architecture).deb")
shopt -u nullglob
[ "${#debs[@]}" -eq 1 ] || { echo "cpack made no one namvoro_${version}-*.deb:" "$build"/namvoro_*.deb >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

lintian_out=$(mktemp)
lintian --fail-on error,warning --display-info "$deb" >"$lintian_out" \
  2> >(grep -v 'running with root privileges' >&2) || { cat "$lintian_out"; exit 1; }
cat "$lintian_out"
if grep -q 'hardening' "$lintian_out"; then
  echo "lintian finds the program not hardened" >&2
  exit 1
fi
rm -f "$lintian_out"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
# Of the context menu entries only Thunar's is a desktop entry of a type the validator knows;
# tests/e2e/file_manager_test.cpp reads the others as their file managers do.
desktop-file-validate "$root/usr/share/Thunar/sendto/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
missing=0
for file in usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
  usr/share/man/man1/namvoro.1.gz usr/share/man/de/man1/namvoro.1.gz \
  usr/share/doc/namvoro/copyright usr/share/doc/namvoro/changelog.gz \
  usr/share/doc/namvoro/changelog.Debian.gz usr/share/namvoro/hilfe/index.htm \
  usr/share/kio/servicemenus/$id.desktop usr/share/nemo/actions/$id.nemo_action \
  usr/share/Thunar/sendto/$id.desktop usr/share/file-manager/actions/$id.desktop \
  usr/share/nautilus-python/extensions/namvoro.py; do
  [ -s "$root/$file" ] || { echo "missing from the package: /$file" >&2; missing=1; }
done
grep -qxF "Icon=$id" "$root/usr/share/applications/$id.desktop" ||
  { echo "the desktop entry does not name the icon $id" >&2; missing=1; }
# A type named by the desktop entry would make the program the default application for it.
! grep -q '^MimeType=' "$root/usr/share/applications/$id.desktop" ||
  { echo "the desktop entry names types: the program would become their default" >&2; missing=1; }
for wanted in python3-nautilus qt6-wayland; do
  dpkg-deb -f "$deb" Recommends | grep -q "$wanted" ||
    { echo "the package does not recommend $wanted" >&2; missing=1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  { echo "the dependencies do not name Qt's libraries" >&2; missing=1; }
[ "$missing" -eq 0 ]

# The architecture-dependent files are the program alone.
strays=$(cd "$root" && find usr/lib -type f 2>/dev/null || true)
[ -z "$strays" ] || { echo "files below /usr/lib: $strays" >&2; exit 1; }
# man finds the English page by default and the German one for German.
for wanted in en:SYNOPSIS de:ÜBERSICHT; do
  language=${wanted%%:*} heading=${wanted#*:}
  MANPATH="$root/usr/share/man" MANWIDTH=80 man -L "$language" namvoro 2>/dev/null |
    grep -qx "$heading" || { echo "man -L $language namvoro shows no $heading" >&2; exit 1; }
done
tests/command_line_check.sh "$root/usr/bin/namvoro" "$(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')"
echo "package checks passed: $deb"
