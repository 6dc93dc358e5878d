#!/usr/bin/env bash
# Sets everything up and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${LW_BUILD_DIR:-$root/build}"

# The Windows packer: cross-build TARNBOX.EXE and run the packer's process
# tests against it under Wine too (tests "wine.*", prefix in the build tree).
bash "$root/scripts/build-windows.sh" "$root/build-windows"

# The Windows editor: packaged (dist/Lorewright-win64) and tested under Wine
# (tests "windows.*") when the cross-built Qt is cached, so a fresh clone never
# waits for Qt's one-time build; LW_WINDOWS_EDITOR=1 builds the caches first.
source "$root/scripts/windows/windows-caches.sh"
windows_editor=""
if [[ "${LW_WINDOWS_EDITOR:-}" == 1 ]] || lw_qt_mingw_cache_ready; then
  bash "$root/scripts/build-windows-editor.sh" "$root/dist"
  windows_editor="$root/dist/Lorewright-win64"
else
  echo "Windows editor: not built (no Qt cache in $LW_QT_MINGW_CACHE; LW_WINDOWS_EDITOR=1 builds it)"
fi
cmake -S "$root" -B "$build" -DLW_WINDOWS_PACKER="$root/build-windows/TARNBOX.EXE" \
  -DLW_WINDOWS_EDITOR_PACKAGE="$windows_editor" >/dev/null

# Every source of the editor and of lwtext must compile for Windows too.
bash "$root/scripts/check-windows-sources.sh" "$build"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Robustness: every test program again with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), the widget tests too, then every fuzz
# target for a short time over its corpus and kept regressions (build-fuzz/).
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/fuzz.sh" "${LW_FUZZ_SMOKE_SECONDS:-20}"
