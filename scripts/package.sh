#!/usr/bin/env bash
# Builds the Debian package build/package/namvoro_<version>_<arch>.deb and checks it.
#
# The build is the one a distribution makes: Release, Debian's compiler and linker flags
# (dpkg-buildflags: hardening, _FORTIFY_SOURCE), installed below /usr, without the tests; for
# us also with warnings as errors. CPack packs it, with dpkg-shlibdeps for the library
# dependencies. The checks: lintian without errors or warnings, the desktop entry and the
# metainfo file through their validators, the files a desktop needs in their places, and the
# unpacked program's command line without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file, which CPack runs to find the libraries; the checkers.
scripts/setup.sh dpkg-dev file lintian desktop-file-utils appstream
build=build/package

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DNAMVORO_BUILD_TESTS=OFF -DNAMVORO_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
rm -f "$build"/namvoro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/namvoro_*.deb)
echo "package: $deb"

lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
id=example.vostrand.Namvoro
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
missing=0
for file in usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
  usr/share/man/man1/namvoro.1.gz usr/share/man/de/man1/namvoro.1.gz \
  usr/share/doc/namvoro/copyright usr/share/doc/namvoro/changelog.gz; do
  [ -s "$root/$file" ] || { echo "missing from the package: /$file" >&2; missing=1; }
done
grep -q '^Icon=example.vostrand.Namvoro$' "$root/usr/share/applications/$id.desktop" || missing=1
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  { echo "the dependencies do not name Qt's libraries" >&2; missing=1; }
[ "$missing" -eq 0 ]

# The help pages beside the program file, where the help button looks for them.
program=$(readlink -f "$root/usr/bin/namvoro")
[ -s "$(dirname "$program")/hilfe/index.htm" ] || { echo "no help page beside $program" >&2; exit 1; }
tests/command_line_check.sh "$root/usr/bin/namvoro" "$(dpkg-deb -f "$deb" Version)"
echo "package checks passed: $deb"
