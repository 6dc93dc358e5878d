#!/usr/bin/env bash
# build-qt-mingw.sh CACHE SCRATCH
# Cross-builds Qt's base modules for 64-bit Windows from Debian's own qtbase
# source (the version installed here, so the host's moc, uic and rcc fit it)
# and installs them into CACHE. Only Core, Gui, Widgets, Concurrent and the
# windows platform plugin are wanted: SQL, network, D-Bus, OpenGL and the rest
# are configured out. The install goes to CACHE.partial first and is renamed
# at the end, so an interrupted build never looks like a finished cache.
set -euo pipefail
cache="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if [[ -f "$cache/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]]; then
  echo "Qt for mingw: using the cache $cache" >&2
  exit 0
fi

qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
source_dir="$("$here/fetch-debian-source.sh" qt6-base "$qt_version" "$scratch/qt6-base")"
build="$scratch/qt6-base-build"
partial="$cache.partial"
# The build folder stays: an interrupted build goes on where it stopped.
rm -rf "$partial"
mkdir -p "$(dirname "$cache")"

# Each line is explained in docs/DEVELOPMENT.md ("Lorewright for Windows").
qt_options=(
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64-dll.cmake"
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$partial"
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_system_zlib=ON
  -DFEATURE_tabletevent=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF
)
cmake -S "$source_dir" -B "$build" -G Ninja "${qt_options[@]}" >"$scratch/qt-configure.log" 2>&1 ||
  { tail -40 "$scratch/qt-configure.log" >&2; exit 1; }
cmake --build "$build" -j"${LW_MINGW_JOBS:-2}"
cmake --install "$build" --strip >"$scratch/qt-install.log"
mv "$partial" "$cache"
echo "Qt for mingw: installed into $cache" >&2
