#!/usr/bin/env bash
# Builds the unit tests of the packer and of the logic layers (text tables,
# core settings, packer bridge, edition-wide logic, text selection model,
# lwtext) with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs them. LW_SANITIZE_ALL=1 builds and runs every test program, the
# dialogs' widget tests offscreen too: that tree takes too long for the test
# command on two cores, and its widget tests do not all pass under the
# sanitizers yet. Any report fails the run. Leaks inside Qt's and gettext's own
# libraries are suppressed by function in scripts/lsan-suppressions.txt; none
# of our frames is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LW_ASAN_BUILD_DIR:-$root/build-asan}"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DLW_BUILD_BENCH=OFF >/dev/null
targets=(packer_process_tests packer_engine_tests lwcore_tests lwtexttable_tests lwbridge_tests
  lwedition_tests lwmodel_tests lwtext_tests)
if [[ "${LW_SANITIZE_ALL:-}" == 1 ]]; then
  cmake --build "$build" -j"$(nproc)"
else
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
if [[ "${LW_SANITIZE_ALL:-}" == 1 ]]; then
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
else
  # Only the targets built above: the others' tests show up as *_NOT_BUILT.
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -E '_NOT_BUILT$'
fi
