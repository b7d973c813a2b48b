#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing. Extra
# package names given as arguments are installed too (the fuzz and valgrind scripts use this).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libicu-dev libgtest-dev
  # the window ends a later start's startup on X11 through XCB
  libxcb1-dev
  clang-format clang-tidy
  # the sources of the locales that the tests of number notation compile (German, Pashto)
  locales
  # the end-to-end tests: a virtual X server with a window manager, and the X tools that act
  # as the user and as other programs
  xvfb openbox xdotool xclip x11-utils
  # a desktop launcher that starts a program from its desktop entry, as "Open with" does
  libglib2.0-bin
  # a Wayland session: a compositor with a headless backend, and Qt's Wayland platform
  weston qt6-wayland
  # what a screen reader sees: a session bus, the AT-SPI services and their Python bindings
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # a desktop's font setting, through a real platform theme
  qt6ct
  # a folder whose listing hangs: a FUSE file system in Python, and the tool that unmounts it
  python3-fusepy fuse3
  # the benchmarks' share over the network: a FUSE view in C that answers folder reads late
  libfuse3-dev
  # a desktop's GL drivers (Mesa's EGL and DRI), which Qt's Wayland platform loads: CI must
  # pass where a usual desktop has them, leaks of theirs included
  libegl-mesa0 libgl1-mesa-dri
  # the trash, "Recent" and an sftp share as a desktop reads them: GVfs with its backends and
  # its FUSE view, and an OpenSSH server of the machine to share a folder from
  gvfs gvfs-backends gvfs-fuse openssh-server
  # the file managers' context-menu entries: Thunar and Nemo, which run them for real; the
  # Python bindings of Nautilus's extension interface, which load ours without Nautilus; the
  # desktop's default-application tools and the desktop entry checkers
  thunar nemo python3-nautilus xdg-utils desktop-file-utils
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
