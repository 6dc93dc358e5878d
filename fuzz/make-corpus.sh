#!/usr/bin/env bash
# Remakes the seed corpora under fuzz/corpus/ with the project's own tools:
# lwdemo's archive, TARNBOX's unpack and pack of it, lwtext's export of its
# data files and SaveSettings's files, its TMX export (and translate-toolkit's
# po2tmx of the same texts, when Debian's python3 has it). Uses the fuzz tree
# (LW_FUZZ_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
corpus="$root/fuzz/corpus"
cmake --build "$build" -j2 --target TARNBOX lwdemo lwtext lwfuzz_settings_seeds
export ASAN_OPTIONS=detect_leaks=0

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
rm -rf "$corpus"
mkdir -p "$corpus"/{unpack,chunkname,datafile,textfile,settings,state,manifest,po,tmx,glossary}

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
# Every entry of the PO target's own work folder (fuzz/PoFuzzer.cpp): taken,
# fuzzy, with a note, the same as the original, left untranslated.
cat >"$corpus/po/work.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

# 12文字まで
msgctxt "0001-0001_0_0.dat:1"
msgid "Potion"
msgstr "薬"

#, fuzzy, c-format
msgctxt "0001-0001_0_0.dat:2"
msgid "%d gold"
msgstr "%dゴールド"

msgctxt "0001-0001_0_0.dat:3"
msgid ""
"Line\r\n"
"break"
msgstr ""
"行\r\n"
"改行"

msgctxt "0002-0001_0_0.dat:1"
msgid "火の薬"
msgstr "火の薬"

msgctxt "0002-0001_0_0.dat:3"
msgid "OK"
msgstr ""
PO
# Entry numbers at and past the ends of those files (three entries each): the
# last entry takes its text, 0 and the numbers past the end count as unknown.
cat >"$corpus/po/bounds.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "0001-0001_0_0.dat:0"
msgid "Potion"
msgstr "薬"

msgctxt "0001-0001_0_0.dat:4"
msgid "Potion"
msgstr "薬"

msgctxt "0002-0001_0_0.dat:2147483647"
msgid "OK"
msgstr "了解"

msgctxt "0002-0001_0_0.dat:3"
msgid "OK"
msgstr "了解"
PO

# TMX files: the demonstration edition with some texts changed, as our own
# export writes it and as translate-toolkit's po2tmx writes the same pairs.
"$build/tools/lwtext/lwtext" replace --yes "$scratch/work" o ö >/dev/null
"$build/tools/lwtext/lwtext" tmx-export "$corpus/tmx/demo.tmx" "$scratch/work" >/dev/null
if [ -x /usr/bin/po2tmx ]; then
  "$build/tools/lwtext/lwtext" po-export "$scratch/work" "$scratch/translated.po" >/dev/null
  /usr/bin/po2tmx --progress=none -l ja -i "$scratch/translated.po" -o "$corpus/tmx/po2tmx.tmx"
else
  echo "make-corpus: no /usr/bin/po2tmx (translate-toolkit); its TMX seed is left out" >&2
fi
# Small hand-made ones: what other tools write, and what the reader refuses.
tmx() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<tmx version="%s">%s<body>\n%s\n</body></tmx>\n' "$1" "$2" "$3"
}
header='<header srclang="en" datatype="plaintext" segtype="sentence" adminlang="en" creationtool="x" creationtoolversion="1" o-tmf="x"/>'
tu() {
  printf '<tu><tuv xml:lang="%s"><seg>%s</seg></tuv><tuv xml:lang="%s"><seg>%s</seg></tuv></tu>' "$1" "$2" "$3" "$4"
}
tmx 1.4 "$header" "$(tu en-US 'Potion' ja-JP '薬')" >"$corpus/tmx/regions.tmx"
tmx 1.4 "$header" "$(tu en '<![CDATA[a < b & c]]>' ja '&lt;&#x3042;&amp;&#13;&#10;&#x1F525;')" >"$corpus/tmx/cdata-entities.tmx"
tmx 1.4 "$header" "$(tu en 'Press <bpt i="1">&lt;b&gt;</bpt>Start<ept i="1">&lt;/b&gt;</ept><ph x="2">%d</ph>' ja '<it pos="begin">{</it>開始<ut>}</ut>')" \
  >"$corpus/tmx/inline.tmx"
printf '<?xml version="1.0"?>\n<x:tmx xmlns:x="urn:other" version="1.4"><x:body><x:tu><x:tuv xml:lang="en"><x:seg>a</x:seg></x:tuv><x:tuv xml:lang="ja"><x:seg>あ</x:seg></x:tuv></x:tu></x:body></x:tmx>\n' \
  >"$corpus/tmx/namespace.tmx"
tmx 1.1 '' "$(printf '<tu><tuv lang="EN"><seg>Old</seg></tuv><tuv lang="JA"><seg>古い</seg></tuv></tu>')" >"$corpus/tmx/version11-no-header.tmx"
tmx 2.0 "$header" "$(tu en '' ja 'empty source')$(tu en 'only one language' fr 'une langue')" >"$corpus/tmx/version2.tmx"
tmx 1.4 "$header" "$(printf '<tu><prop type="x-lorewright-source">0000-1000_0_0.dat:1</prop><note>n</note><tuv xml:lang="en"><seg>a</seg><seg>b</seg></tuv><tuv xml:lang="en"><seg>c</seg></tuv><tuv xml:lang="ja"><seg>d</seg></tuv></tu>')" \
  >"$corpus/tmx/prop-twice.tmx"
printf '<?xml version="1.0"?>\n<!DOCTYPE tmx [<!ENTITY w "word">]>\n<tmx version="1.4"><body><tu><tuv xml:lang="en"><seg>&w;</seg></tuv><tuv xml:lang="ja"><seg>語</seg></tuv></tu></body></tmx>\n' \
  >"$corpus/tmx/doctype-entity.tmx"
head -c 300 "$corpus/tmx/demo.tmx" >"$corpus/tmx/cut.tmx"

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

# Glossaries: our own TBX and CSV of each kind of term, csv2tbx's TBX of the
# same CSV when translate-toolkit is there, and a TBX cut short.
mkdir "$scratch/glossary"
lwg() { "$build/tools/lwtext/lwtext" glossary "$scratch/glossary" "$@" >/dev/null; }
lwg add --note '回復 & "薬"' 'Ember Potion' 'エンバーポーション' 'エンバー薬'
lwg add --status forbidden 'Ember Potion' '火の薬'
lwg add --status keep 'Runeveil'
lwg add 'Tom, the <cat>' $'トム\r\n猫'
lwg export "$corpus/glossary/ours.tbx"
lwg export "$corpus/glossary/ours.csv"
if [ -x /usr/bin/csv2tbx ]; then
  printf '"location","source","target","comment"\n"","Ember Potion","エンバーポーション","回復"\n' >"$scratch/plain.csv"
  /usr/bin/csv2tbx --progress=none -i "$scratch/plain.csv" -o "$corpus/glossary/csv2tbx.tbx"
else
  echo "make-corpus: no /usr/bin/csv2tbx (translate-toolkit); its TBX seed is left out" >&2
fi
head -c 400 "$corpus/glossary/ours.tbx" >"$corpus/glossary/cut.tbx"
du -sh "$corpus"/*
