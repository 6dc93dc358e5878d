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

# Only DLLs that every Windows has may be imported; anything else would have
# to lie beside the program.
imports="$(x86_64-w64-mingw32-objdump -p "$build/TARNBOX.EXE" | sed -n 's/^\s*DLL Name: //p')"
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll) ;;
    *) echo "TARNBOX.EXE needs $dll beside it; link it statically" >&2; exit 1 ;;
  esac
done
echo "Built $build/TARNBOX.EXE (imports: $(echo $imports))"
