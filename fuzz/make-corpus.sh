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
mkdir -p "$corpus"/{unpack,chunkname,datafile,textfile,settings,state,manifest,po}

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

# PO files: the demonstration edition exported with its data files as the
# originals, one text translated, and a message cut short.
for f in "$scratch"/work/*.dat; do cp "$f" "$f.org"; done
"$build/tools/lwtext/lwtext" po-export "$scratch/work" "$corpus/po/demo.po" >/dev/null
head -c 2000 "$corpus/po/demo.po" >"$corpus/po/cut.po"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgctxt "0001-0001_0_0.dat:1"\nmsgid "Potion"\nmsgstr "火の薬"\n' \
  >"$corpus/po/one.po"

# State files: each kind of record, and the merge damage teams meet in git.
hash=$(printf 'P\0o\0t\0i\0o\0n\0' | sha256sum | cut -d' ' -f1)
printf '{"version": 1, "entries": [{"no": 1, "original": "%s", "state": "translated"}, {"no": 2, "original": "%s", "state": "review", "note": "12文字まで"}, {"no": 3, "original": "%s", "note": "店"}]}' \
  "$hash" "$hash" "$hash" >"$corpus/state/records.json"
printf '{"version": 1, "entries": []}' >"$corpus/state/empty.json"
printf '{"version": 1, "entries": [{"no": 2147483647, "original": "%s", "state": "review"}]}' \
  "$hash" >"$corpus/state/last-number.json"
printf '{"version": 1, "entries": [\n<<<<<<< HEAD\n{"no": 1, "original": "%s", "state": "review"}\n=======\n{"no": 1, "original": "%s", "note": "x"}\n>>>>>>> theirs\n]}' \
  "$hash" "$hash" >"$corpus/state/conflict.json"
printf '{"version": 2, "entries": []}' >"$corpus/state/version2.json"

# Manifests: a good one, and names that point outside the work folder.
manifest() {
  printf '{"version": 1, "operation": "import", "time": "2026-01-01T00:00:00.000", "files": [{"name": "%s", "existed": %s, "state": %s}]}' "$1" "$2" "$3"
}
manifest 0001-0001_0_0.dat true true >"$corpus/manifest/good.json"
manifest 0002-0001_0_0.dat false false >"$corpus/manifest/made.json"
manifest ../other/0001-0001_0_0.dat false false >"$corpus/manifest/parent.json"
manifest /tmp/0001-0001_0_0.dat false false >"$corpus/manifest/absolute.json"
manifest 0001-0001_0_0.dat/../../other/0001-0001_0_0.dat false false >"$corpus/manifest/inside-out.json"
manifest '..\\other\\0001-0001_0_0.dat' false false >"$corpus/manifest/backslash.json"
manifest ../../Frost\ Gate/0001-0001_0_0.dat true true >"$corpus/manifest/edition.json"
du -sh "$corpus"/*
