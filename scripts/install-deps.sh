#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
# Checks each package with dpkg first, so a prepared machine needs no network.
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool fonts-dejavu-core time hyperfine dbus-daemon valgrind
  locales
)
# Qt's multimedia backend needs a plugin at run time; without it QSoundEffect stays silent.
packages+=(libqt6multimedia6 qt6-qpa-plugins)
# The tests check the installed desktop entry with desktop-file-validate.
packages+=(desktop-file-utils)
# Qt's own texts (a line editor's context menu, a message box's details button) in the interface language.
packages+=(qt6-translations-l10n)
# The tests read a window's texts as a screen reader does, over the accessibility bus, with gdbus.
packages+=(at-spi2-core libglib2.0-bin)
# A light window manager for the tests that need one (a framed, placed window, its configure answers).
packages+=(openbox)
# The tests make the system refuse or hold a call of the running program (a flush, a rename) with strace.
packages+=(strace)
# D-Bus autolaunch, as many desktops have it: where a program finds no session bus it starts one beneath
# itself. CI runs one pass with no bus in the environment, so that the tests show they never let that
# happen (each session brings its own bus).
packages+=(dbus-x11)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the test that numbers in the data file read the same everywhere.
has_german_locale() {
  locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null # reads all: no SIGPIPE under pipefail
}
if ! has_german_locale; then
  echo "Generating the locale de_DE.UTF-8"
  # localedef exits with 1 when it only warned; what counts is that the locale is there afterwards.
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || has_german_locale
fi
