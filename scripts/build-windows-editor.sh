#!/usr/bin/env bash
# Builds Lorewright for 64-bit Windows and packs it as a zip:
#   1. Qt's base modules cross-built from Debian's own qtbase source (cached
#      in $LW_QT_MINGW_CACHE, default /var/cache/lorewright/qt-mingw-<version>);
#   2. libgettextpo from Debian's gettext source (cached the same way in
#      $LW_GETTEXTPO_MINGW_CACHE, default /var/cache/lorewright/gettextpo-mingw-<version>);
#   3. FreeType and HarfBuzz from Debian's sources (cached the same way in
#      $LW_FONTS_MINGW_CACHE), which measure text in the game's text boxes;
#   4. Lorewright.exe and lwtext.exe against them, TARNBOX.EXE as the packer
#      script builds it, laid out with their DLLs in <folder>/Lorewright-win64/
#      and zipped as <folder>/Lorewright-win64.zip.
# Usage: build-windows-editor.sh [folder]   (default: dist/ in the clone)
# The one-time builds of the caches run at the lowest CPU priority.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
here="$root/scripts/windows"
dist="$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)"
source "$here/windows-caches.sh"
scratch="${LW_MINGW_SCRATCH:-/var/tmp/lorewright-mingw}"
mkdir -p "$scratch"

nice -n 19 bash "$here/build-qt-mingw.sh" "$LW_QT_MINGW_CACHE" "$scratch"
nice -n 19 bash "$here/build-gettextpo-mingw.sh" "$LW_GETTEXTPO_MINGW_CACHE" "$scratch"
nice -n 19 bash "$here/build-fonts-mingw.sh" "$LW_FONTS_MINGW_CACHE" "$scratch"

# The packer as its own script makes it: one file with the runtime linked in.
bash "$root/scripts/build-windows.sh" "$root/build-windows" >/dev/null

build="${LW_WINDOWS_EDITOR_BUILD:-$root/build-windows-editor}"
export LW_MINGW_FIND_ROOTS="$LW_QT_MINGW_CACHE;$LW_GETTEXTPO_MINGW_CACHE;$LW_FONTS_MINGW_CACHE"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64-dll.cmake" \
  -DCMAKE_PREFIX_PATH="$LW_MINGW_FIND_ROOTS" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF -DLW_WITH_TEXTBOX=ON >"$build.configure.log" 2>&1 ||
  { tail -30 "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --target Lorewright lwtext -j"${LW_MINGW_JOBS:-2}"

bash "$here/lay-out-package.sh" "$build" "$root/build-windows/TARNBOX.EXE" "$dist/Lorewright-win64"
rm -f "$dist/Lorewright-win64.zip"
(cd "$dist" && zip -qr -X Lorewright-win64.zip Lorewright-win64)
echo "Built $dist/Lorewright-win64.zip ($(du -k "$dist/Lorewright-win64.zip" | cut -f1) KB)"
