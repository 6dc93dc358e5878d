#!/usr/bin/env bash
# lwtext-matches-linux.sh LWTEXT LWDEMO TARNBOX WINDOWS_LWTEXT_COMMAND...
# Runs the same lwtext session twice on copies of one scratch edition (the
# demonstration archive unpacked, with its original files): once with the
# Linux LWTEXT, once with the Windows command (for example wine64 lwtext.exe).
# Every step must end with the same exit status and print the same output
# (line ends aside), and afterwards both folders must hold the same files,
# byte for byte: dump, export, import of an edited text file, PO export, PO
# import of filled-in translations, stats and check, and the text boxes
# measured with a font and with a width table, and their texts wrapped.
set -euo pipefail
lwtext="$1" lwdemo="$2" tarnbox="$3"
shift 3
windows_command=("$@")

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lw-lwtext-wine-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/edition"
"$lwdemo" "$scratch/demo.cff" >/dev/null
(cd "$scratch/edition" && "$tarnbox" u ../demo.cff >/dev/null && rm -f ./*.zlib)
for f in "$scratch/edition"/*.dat; do cp "$f" "$f.org"; done
first="$(cd "$scratch/edition" && ls ./*.dat | head -n 1)"
first="${first#./}"
# Each side works in its own folder on a folder of the same relative name, so
# the two command lines are the same.
mkdir -p "$scratch/linux" "$scratch/windows"
cp -r "$scratch/edition" "$scratch/linux/ed"
cp -r "$scratch/edition" "$scratch/windows/ed"

failures=0
step=0
# run STEP_NAME ARGS...: the step on both sides, compared.
run() {
  local name="$1"
  shift
  step=$((step + 1))
  local l="$scratch/linux/.step$step" w="$scratch/windows/.step$step" ls=0 ws=0
  (cd "$scratch/linux" && "$lwtext" "$@" <"$scratch/answers" >"$l.out" 2>"$l.err") || ls=$?
  (cd "$scratch/windows" && "${windows_command[@]}" "$@" <"$scratch/answers" >"$w.out" 2>"$w.err") ||
    ws=$?
  if [[ $ls -ne $ws ]]; then
    echo "FAIL $name: exit status $ls on Linux, $ws on Windows" >&2
    failures=$((failures + 1))
  fi
  local stream
  for stream in out err; do
    if ! cmp -s <(tr -d '\r' <"$l.$stream") <(tr -d '\r' <"$w.$stream"); then
      echo "FAIL $name: std$stream differs" >&2
      diff <(tr -d '\r' <"$l.$stream") <(tr -d '\r' <"$w.$stream") | head -n 20 >&2 || true
      failures=$((failures + 1))
    fi
  done
  rm -f "$l.out" "$l.err" "$w.out" "$w.err"
  echo "ran $name (exit status $ls)"
}

# edit SIDE: the first line of the first text file becomes a translation, the
# way a translator edits an exported file (UTF-16LE with its byte-order mark).
edit_text_file() {
  local file="$scratch/$1/ed/$first.txt"
  { printf '\xff\xfe'; iconv -f UTF-16 -t UTF-8 "$file" | sed '1s/.*/旅を記録しますか？\r/' |
    iconv -f UTF-8 -t UTF-16LE; } >"$file.new"
  mv "$file.new" "$file"
}

# fill_po SIDE: every message gets a translation of its own, as a PO editor
# hands it back; a few keep their original wording.
fill_po() {
  local po="$scratch/$1/ed.po"
  awk 'BEGIN { n = 0 }
    /^msgid "/ { id = $0; sub(/^msgid /, "", id); print; next }
    /^msgstr ""$/ && id != "\"\"" { n++; if (n % 3) print "msgstr \"訳" n "\""; else print "msgstr " id; next }
    { print }' "$po" >"$po.new"
  mv "$po.new" "$po"
}

printf 'y\n' >"$scratch/answers"
run dump dump "ed/$first"
run "dump of a missing file" dump "ed/0000-0000_0_0.dat"
run export export ed
edit_text_file linux
edit_text_file windows
run import import --yes ed
run "import, answered" import ed
run po-export po-export ed ed.po
fill_po linux
fill_po windows
run po-import po-import --yes ed ed.po
run stats stats ed
run check check ed
# The text boxes: one measured with the IPA Gothic font the set-up installs
# (FreeType and HarfBuzz in the package), one with a width table; the first so
# narrow that translations overflow it.
for side in linux windows; do
  mkdir -p "$scratch/$side/ed/fonts"
  cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$scratch/$side/ed/fonts/game.ttf"
  printf 'U+0020-U+007E,7\n' >"$scratch/$side/ed/widths.csv"
  cat >"$scratch/$side/ed/lorewright-boxes.json" <<'JSON'
{"version": 1, "boxes": [
  {"files": "*.dat", "entries": "1-20", "font": "fonts/game.ttf", "size": 24,
   "width": 120, "lines": 1, "wraps": true, "fixed": {"%s": 96}},
  {"files": "*.dat", "widths": "widths.csv", "default-width": 14, "width": 160,
   "lines": 2, "wraps": false}
]}
JSON
done
run boxes boxes ed
run measure measure --entry 2 ed "$first" "AVA Wagon, %s ffi."
run "measure with a table" measure --entry 30 ed "$first" "Wagon, %s ffi."
run "check with boxes" check ed
run "wrap, dry run" wrap --dry-run ed
run wrap wrap --yes ed
run "stats of a missing folder" stats nowhere

if ! diff -r --exclude=.history "$scratch/linux/ed" "$scratch/windows/ed" >&2 ||
  ! cmp "$scratch/linux/ed.po" "$scratch/windows/ed.po" >&2; then
  echo "FAIL: the two folders differ after the session" >&2
  failures=$((failures + 1))
fi
# The history of bulk operations: entries are named by the time they were made,
# so compare them in the order their manifests' times give (a folder's name
# does not: the second import of a second is "-2 import", which sorts after
# that second's "po-import"): the same operations, holding the same files.
in_time_order() {
  local folder
  for folder in "$1"/*/; do
    folder="${folder%/}"
    printf '%s\t%s\n' "$(sed -n 's/.*"time": *"\([^"]*\)".*/\1/p' "$folder/manifest.json")" \
      "${folder##*/}"
  done | sort | cut -f 2
}
mapfile -t linux_history < <(in_time_order "$scratch/linux/ed/.history")
mapfile -t windows_history < <(in_time_order "$scratch/windows/ed/.history")
if [[ "${linux_history[*]#* }" != "${windows_history[*]#* }" ]]; then
  echo "FAIL: the histories differ: ${linux_history[*]} / ${windows_history[*]}" >&2
  failures=$((failures + 1))
else
  for i in "${!linux_history[@]}"; do
    if ! diff -r --exclude=manifest.json "$scratch/linux/ed/.history/${linux_history[$i]}" \
      "$scratch/windows/ed/.history/${windows_history[$i]}" >&2; then
      echo "FAIL: history entry $((i + 1)) holds other files" >&2
      failures=$((failures + 1))
    fi
  done
fi
if cmp -s "$scratch/edition/$first" "$scratch/linux/ed/$first"; then
  echo "FAIL: the session changed nothing in $first, so it proves nothing" >&2
  failures=$((failures + 1))
fi
if [[ $failures -ne 0 ]]; then
  echo "$failures difference(s) between the Linux and the Windows lwtext" >&2
  exit 1
fi
echo "lwtext: Linux and Windows gave the same output and the same files in $step steps"
