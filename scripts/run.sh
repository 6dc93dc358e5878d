#!/usr/bin/env bash
# The main command: installs what is missing, builds, lays out the program
# folder (build/Lorewright/ with Lorewright, TARNBOX, the three edition folders
# and "temp", and the demonstration archive beside it) and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${LW_BUILD_DIR:-$root/build}"
program="$build/Lorewright"

echo "Program folder:        $program"
echo "Demonstration archive: $build/Runeveil2-demo.cff"
echo "  (Load cff File... unpacks it into the selected edition; 初期設定... builds"
echo "   the original files from it: choose it for Ashen Crown.)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: Lorewright is a windowed program and needs an X11 or Wayland display." >&2
  echo "Run this command in a desktop session (or set DISPLAY), or take screenshots" >&2
  echo "without one with: bash scripts/screenshot.sh" >&2
  exit 1
fi
exec "$program/Lorewright"
