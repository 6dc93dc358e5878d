#!/usr/bin/env bash
# Cross-builds the Windows packer TARNBOX.EXE with mingw-w64 into build-windows/
# (or the folder given as the first argument). zlib and the C++ runtime are
# linked statically: the program needs no DLL beside it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-windows}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DLW_BUILD_EDITOR=OFF -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target TARNBOX -j"$(nproc)"
echo "Built $build/TARNBOX.EXE"
