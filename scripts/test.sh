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
cmake -S "$root" -B "$build" -DLW_WINDOWS_PACKER="$root/build-windows/TARNBOX.EXE" >/dev/null

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Robustness: the unit tests of the packer and of the logic layers again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then every fuzz
# target for a short time over its corpus and kept regressions (build-fuzz/).
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/fuzz.sh" "${LW_FUZZ_SMOKE_SECONDS:-20}"
