#!/usr/bin/env bash
# build-fonts-mingw.sh CACHE SCRATCH
# Cross-builds FreeType and HarfBuzz (which measure text in a game's text box)
# for 64-bit Windows from Debian's own sources and installs their DLLs, import
# libraries, headers and CMake/pkg-config files into CACHE. FreeType is built
# without zlib, bzip2, PNG and Brotli (the boxes' fonts are plain TrueType and
# OpenType files); HarfBuzz with FreeType and its own Unicode functions only.
set -euo pipefail
cache="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if [[ -f "$cache/include/harfbuzz/hb-ft.h" && -f "$cache/include/freetype2/ft2build.h" ]]; then
  echo "FreeType and HarfBuzz for mingw: using the cache $cache" >&2
  exit 0
fi

freetype_source="$("$here/fetch-debian-source.sh" freetype \
  "$(dpkg-query -W -f='${Version}' libfreetype-dev)" "$scratch/freetype")"
harfbuzz_source="$("$here/fetch-debian-source.sh" harfbuzz \
  "$(dpkg-query -W -f='${Version}' libharfbuzz-dev)" "$scratch/harfbuzz")"
partial="$cache.partial"
rm -rf "$partial" "$scratch/freetype-build" "$scratch/harfbuzz-build"
mkdir -p "$(dirname "$cache")"
toolchain="$root/cmake/toolchain-mingw64-dll.cmake"
log="$scratch/fonts-build.log"
: >"$log"

# build NAME SOURCE CMAKE-OPTIONS...: configures, builds and installs into $partial.
build() {
  local name="$1" source="$2"
  shift 2
  { cmake -S "$source" -B "$scratch/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$partial" \
      -DBUILD_SHARED_LIBS=ON "$@" &&
      cmake --build "$scratch/$name-build" -j"${LW_MINGW_JOBS:-2}" &&
      cmake --install "$scratch/$name-build"; } >>"$log" 2>&1 ||
    { tail -40 "$log" >&2; exit 1; }
}

build freetype "$freetype_source" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
LW_MINGW_FIND_ROOTS="$partial" build harfbuzz "$harfbuzz_source" -DCMAKE_PREFIX_PATH="$partial" \
  -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
x86_64-w64-mingw32-strip --strip-unneeded "$partial"/bin/*.dll
mv "$partial" "$cache"
echo "FreeType and HarfBuzz for mingw: installed into $cache" >&2
