#!/usr/bin/env bash
# Remakes the seed corpora under fuzz/corpus/ with the project's own tools:
# lwdemo's archive, TARNBOX's unpack and pack of it, lwtext's export of its
# data files and SaveSettings's files. Uses the fuzz tree (LW_FUZZ_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
corpus="$root/fuzz/corpus"
cmake --build "$build" -j2 --target TARNBOX lwdemo lwtext lwfuzz_settings_seeds
export ASAN_OPTIONS=detect_leaks=0

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
rm -rf "$corpus"
mkdir -p "$corpus"/{unpack,chunkname,datafile,textfile,settings}

# The demonstration archive without padding, and what the packer makes of it.
"$build/tools/lwdemo/lwdemo" "$scratch/demo.cff" 0
mkdir "$scratch/work"
(cd "$scratch/work" && cp ../demo.cff temp.bin && "$build/packer/TARNBOX" u temp.bin >/dev/null)
cp "$scratch/demo.cff" "$corpus/unpack/demo.cff"
# A one-chunk archive from the smallest data file.
smallest="$(cd "$scratch/work" && ls -S *.dat | tail -1)"
mkdir "$scratch/one"
cp "$scratch/work/$smallest" "$scratch/one/"
(cd "$scratch/one" && "$build/packer/TARNBOX" p one.cff >/dev/null)
cp "$scratch/one/one.cff" "$corpus/unpack/one.cff"

for f in "$scratch"/work/*.dat; do
  name="$(basename "$f")"
  cp "$f" "$corpus/datafile/$name"
  printf '%s' "$name" >"$corpus/chunkname/$name"
  printf '%s' "${name%.dat}.zlib" >"$corpus/chunkname/${name%.dat}.zlib"
done

"$build/tools/lwtext/lwtext" export "$scratch/work" >/dev/null
for f in "$scratch"/work/*.dat.txt; do
  cp "$f" "$corpus/textfile/$(basename "$f")"
done

"$build/fuzz/lwfuzz_settings_seeds" "$corpus/settings"
du -sh "$corpus"/*
