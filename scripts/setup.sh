#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Safe to run again: it only calls apt-get when something is not installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  zlib1g-dev
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  libgettextpo-dev gettext
  python3-levenshtein translate-toolkit python3-polib
  xvfb xauth fonts-ipafont-gothic x11-apps imagemagick xdotool
  libfreetype-dev libharfbuzz-dev libharfbuzz-bin fonts-dejavu-core
  mingw-w64 libz-mingw-w64-dev wine wine64
  git chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages and not root; run as root or install them: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
