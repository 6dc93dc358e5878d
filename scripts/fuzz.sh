#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ (clang) and runs each for SECONDS over its seed corpus and its
# kept regression inputs. Fails when a target reports anything.
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: unpack chunkname datafile textfile settings
#                                           state manifest po tmx glossary
# New inputs go to build-fuzz/corpus/<target>, findings to build-fuzz/artifacts/<target>;
# a summary line per target is appended to build-fuzz/fuzz-summary.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(unpack chunkname datafile textfile settings state manifest po tmx glossary)
fi

# LW_FUZZ_SKIP_BUILD=1 runs the targets as built (for runs side by side).
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ "${LW_FUZZ_SKIP_BUILD:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DLW_BUILD_FUZZ=ON -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"${LW_FUZZ_JOBS:-2}" --target "${targets[@]/#/fuzz_}"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
summary="$build/fuzz-summary.txt"
# Scratch folders of the targets that write files: memory-backed when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  dirs=("$work" "$root/fuzz/corpus/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then
    dirs+=("$root/fuzz/regressions/$target")
  fi
  log="$build/fuzz-$target.log"
  echo "fuzz_$target: ${seconds}s"
  # gettext's PO library keeps some allocations of its own (see
  # scripts/lsan-suppressions.txt); its suppressions match by function, which
  # needs full malloc stacks: slower, so only for the PO target.
  target_env=()
  if [ "$target" = po ]; then
    target_env=(ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
      LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0")
  fi
  # A target's dictionary of format tokens, when it has one.
  if [ -f "$root/fuzz/dict/$target.dict" ]; then
    target_args=(-dict="$root/fuzz/dict/$target.dict")
  else
    target_args=()
  fi
  if env "${target_env[@]}" "$build/fuzz/fuzz_$target" "${target_args[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "${dirs[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    feat=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    corpus=$(find "$work" -type f | wc -l)
    echo "fuzz_$target: ${seconds}s, ${runs:-?} runs, cov ${cov:-?}, ft ${feat:-?}, corpus +$corpus, no findings" |
      tee -a "$summary"
  else
    echo "fuzz_$target: FAILED, see $log and $artifacts" | tee -a "$summary"
    tail -40 "$log" >&2
    failed=1
  fi
done
exit "$failed"
