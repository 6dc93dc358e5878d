#!/usr/bin/env bash
# Starts the editor under Xvfb and saves PNGs: the main dialog with the
# demonstration archive loaded and a few texts translated (progress), the set-up
# dialog of the first-run offer, the text selection and text edit dialogs on a
# table of that archive, the Japanese open-file dialog of Load cff File...,
# the search and replace dialog with the hits of a term, the Latin-1 mark, the
# release gate, the history, PO Export...'s summary, the glossary in the edit
# dialog and its own dialog, the conflicts of a merge in the selection and edit
# dialogs, the carry-over and the notation report.
# Usage: screenshot.sh [output folder]   (default: docs/)
# LW_NO_BUILD=1 takes the program folder of an existing build as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LW_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$root/docs}" && cd "${1:-$root/docs}" && pwd)"
if [ -z "${LW_NO_BUILD:-}" ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/lorewright-shot-XXXXXX")"
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program folder, with the demonstration archive loaded into
# Ashen Crown the way Load does it (temp.bin unpacked by TARNBOX).
cp -r "$build/Lorewright" "$work/"
program="$work/Lorewright"
(
  cd "$program/Ashen Crown"
  cp "$build/Runeveil2-demo.cff" temp.bin
  ../TARNBOX u temp.bin >/dev/null
  rm -f temp.bin ./*.zlib
)

display=":$(( (RANDOM % 400) + 100 ))"
Xvfb "$display" -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sleep 1

# Starts the editor, waits for its windows, saves the screen trimmed to them
# (import, since xwd -root misses the contents of a modal dialog here).
shoot() {
  "$program/Lorewright" &
  editor_pid=$!
  sleep "${LW_SHOT_DELAY:-4}"
  import -window root png:- | convert png:- -trim +repage "$1"
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
  echo "Saved $1"
}

# Original files as the set-up makes them of the untouched archive, then three
# texts of the second table translated the way a PO editor hands them back:
# the list shows progress, the selection dialog changed rows, one of them with
# a problem (a trailing space the original does not have).
for f in "$program/Ashen Crown"/*.dat; do cp "$f" "$f.org"; done
cat > "$work/shot.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "0001-1037_1_0.dat:1"
msgid "Save your journey?"
msgstr "旅を記録しますか？"

msgctxt "0001-1037_1_0.dat:2"
msgid "にげる"
msgstr "Run away "

msgctxt "0001-1037_1_0.dat:3"
msgid "Equipment"
msgstr "そうび"
PO
"$build/tools/lwtext/lwtext" po-import --yes "$program/Ashen Crown" "$work/shot.po" >/dev/null
# States and notes: the fourth text kept as it is on purpose, the fifth to be
# looked at again, a note on the second (the edit dialog shows it).
"$build/tools/lwtext/lwtext" mark "$program/Ashen Crown" 0001-1037_1_0.dat 4 translated
"$build/tools/lwtext/lwtext" mark "$program/Ashen Crown" 0001-1037_1_0.dat 5 review
"$build/tools/lwtext/lwtext" note "$program/Ashen Crown" 0001-1037_1_0.dat 2 \
  "戦闘メニューのボタン: 全角4文字まで"

printf '[Lorewright]\r\n' > "$program/Lorewright.ini"
shoot "$out/lorewright-main.png"
rm -f "$program/Lorewright.ini"
shoot "$out/lorewright-setup.png"

# The text selection dialog and the text edit dialog on the second table; the
# double clicks go through xdotool. A team's TMX file in memory/ gives the edit
# dialog's "訳の候補" something to suggest.
mkdir -p "$program/memory"
cat > "$program/memory/team.tmx" <<'TMX'
<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4"><header srclang="en" datatype="plaintext" segtype="sentence" adminlang="en" o-tmf="team" creationtool="team" creationtoolversion="1"/><body>
<tu><tuv xml:lang="en"><seg>にげる</seg></tuv><tuv xml:lang="ja"><seg>Run away</seg></tuv></tu>
<tu><tuv xml:lang="en"><seg>にげる！</seg></tuv><tuv xml:lang="ja"><seg>Flee!</seg></tuv></tu>
<tu><tuv xml:lang="en"><seg>にげろ</seg></tuv><tuv xml:lang="ja"><seg>Escape</seg></tuv></tu>
</body></tmx>
TMX
# A box for the second table, measured with a width table so the pictures do
# not depend on the fonts installed: Latin letters 8 px, the rest 16, eight
# full-width letters a line, two lines the game wraps itself.
printf 'U+0020-U+007E,8\n' > "$program/Ashen Crown/widths.csv"
cat > "$program/Ashen Crown/lorewright-boxes.json" <<'BOXES'
{"version": 1, "boxes": [
  {"files": "0001-1037_*.dat", "widths": "widths.csv", "default-width": 16,
   "width": 128, "lines": 2, "wraps": true, "fixed": {"%s": 48}}
]}
BOXES
printf '[Lorewright]\r\n' > "$program/Lorewright.ini"
"$program/Lorewright" &
editor_pid=$!
sleep "${LW_SHOT_DELAY:-4}"
# The second data file of the list, then its second text, the one with a problem.
xdotool mousemove --window "$(xdotool search --name '^Lorewright \[Beta 3\]$' | head -1)" \
  80 76 click --repeat 2 --delay 80 1
sleep 2
import -window root png:- | convert png:- -trim +repage "$out/lorewright-select.png"
echo "Saved $out/lorewright-select.png"
xdotool mousemove --window "$(xdotool search --name '^編集するテキストを選択' | head -1)" \
  120 74 click --repeat 2 --delay 80 1
sleep 2
import -window root png:- | convert png:- -trim +repage "$out/lorewright-edit.png"
echo "Saved $out/lorewright-edit.png"
# A longer text replaces it (the edit box opens with it selected): the box
# wraps it into more lines than it holds, and the preview marks the overflow.
xdotool type --delay 40 'Run away from the dragon before it wakes!'
sleep 1
import -window root png:- | convert png:- -trim +repage "$out/lorewright-preview.png"
echo "Saved $out/lorewright-preview.png"

# The open-file dialog of Load cff File..., in Japanese, starting in the folder
# of the archive loaded last. Alt+Y answers はい to the question before a load
# over an edition with work (its default is いいえ).
kill "$editor_pid" 2>/dev/null || true
wait "$editor_pid" 2>/dev/null || true
printf '[Lorewright]\r\nLastCffFolder=%s\r\n' "$build" > "$program/Lorewright.ini"
"$program/Lorewright" &
editor_pid=$!
sleep "${LW_SHOT_DELAY:-4}"
xdotool mousemove --window "$(xdotool search --name '^Lorewright \[Beta 3\]$' | head -1)" \
  453 139 click 1
sleep 2
xdotool key alt+y
sleep 2
import -window root png:- | convert png:- -trim +repage "$out/lorewright-open.png"
echo "Saved $out/lorewright-open.png"

# The rest start the editor afresh and click the main dialog's buttons, at
# their places in pixels as the default font lays them out.
restart() {
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  printf '[Lorewright]\r\n' > "$program/Lorewright.ini"
  "$program/Lorewright" &
  editor_pid=$!
  sleep "${LW_SHOT_DELAY:-4}"
}
main_window() { xdotool search --name '^Lorewright \[Beta 3\]$' | head -1; }
snap() {
  import -window root png:- | convert png:- -trim +repage "$1"
  echo "Saved $1"
}

# A table that holds Latin-1 only: the tooltip of its mark in the list.
# Qt shows tooltips in the active window only: a click makes it so.
restart
xdotool mousemove --window "$(main_window)" 90 116 click 1
sleep 0.5
xdotool mousemove --window "$(main_window)" 92 117
sleep 3
snap "$out/lorewright-latin1.png"

# The release gate: Save cff File... with a problem among the changed texts.
restart
xdotool mousemove --window "$(main_window)" 453 178 click 1
sleep 2
snap "$out/lorewright-gate.png"

# The search and replace dialog over the edition, with the hits of a term.
restart
xdotool mousemove --window "$(main_window)" 65 467 click 1
sleep 2
xdotool type --delay 50 'the'
xdotool key Return
sleep 3
snap "$out/lorewright-search.png"

# The history of bulk operations (the PO import above is one).
restart
xdotool mousemove --window "$(main_window)" 358 467 click 1
sleep 2
snap "$out/lorewright-history.png"

# PO Export...: the summary after the file dialog, with the texts it wrote,
# how many of them are translated and what it left out.
restart
xdotool mousemove --window "$(main_window)" 453 297 click 1
sleep 2
xdotool type --delay 50 "$work/ashen-crown.po"
xdotool key Return
sleep 3
snap "$out/lorewright-poexport.png"

# The glossary: two terms of the second table's first text, one of them not
# used in its translation. The edit dialog underlines and lists them and its
# problem line names the term; then the glossary dialog (用語集...).
"$build/tools/lwtext/lwtext" glossary "$program/Ashen Crown" add --note "セーブ画面の題" \
  journey 冒険 >/dev/null
"$build/tools/lwtext/lwtext" glossary "$program/Ashen Crown" add Save 記録 >/dev/null
restart
xdotool mousemove --window "$(main_window)" 80 76 click --repeat 2 --delay 80 1
sleep 2
xdotool mousemove --window "$(xdotool search --name '^編集するテキストを選択' | head -1)" \
  120 57 click --repeat 2 --delay 80 1
sleep 2
snap "$out/lorewright-terms.png"
restart
xdotool mousemove --window "$(main_window)" 52 496 click 1
sleep 2
snap "$out/lorewright-glossary.png"

# Conflicts a merge left in the second table (its first and third texts): the
# selection dialog on 競合あり, then the edit dialog of the third, with the
# other side's text and the base. The conflict file goes again after them.
conflicts="$program/Ashen Crown/0001-1037_1_0.dat.conflicts"
cat > "$conflicts" <<'JSON'
{"version": 1, "entries": [
  {"no": 1, "base": "Save your journey?", "ours": "旅を記録しますか？", "theirs": "冒険を記録しますか？"},
  {"no": 3, "base": "Equipment", "ours": "そうび", "theirs": "装備"}
]}
JSON
restart
xdotool mousemove --window "$(main_window)" 80 76 click --repeat 2 --delay 80 1
sleep 2
select_window="$(xdotool search --name '^編集するテキストを選択' | head -1)"
# Into the keyword box, Tab to the filter beside it; End picks its last choice.
xdotool mousemove --window "$select_window" 40 15 click 1
xdotool key Tab End
sleep 1
snap "$out/shot-conflict-select.png"
xdotool mousemove --window "$select_window" 120 74 click --repeat 2 --delay 80 1
sleep 2
snap "$out/shot-conflict-edit.png"
rm -f "$conflicts"

# Carry-over from a kept copy of the edition: its dry run's counts. The copy
# is the old version; the edition itself goes back to its untouched texts.
"$build/tools/lwtext/lwtext" keep-version "$program/Ashen Crown" >/dev/null
for f in "$program/Ashen Crown"/*.dat; do cp "$f.org" "$f"; done
rm -f "$program/Ashen Crown"/*.state
restart
xdotool mousemove --window "$(main_window)" 215 467 click 1
sleep 2
xdotool key Return
sleep 3
snap "$out/lorewright-carryover.png"

# The boxes dialog of the edition (ボックス...), with the sample in its box.
restart
xdotool mousemove --window "$(main_window)" 453 401 click 1
sleep 2
snap "$out/lorewright-boxes.png"

# The notation report (表記ゆれ...): translations that spell one word two ways
# (a final ー, an ellipsis, ヴ against バ), taken in the way a PO editor hands
# them back.
cat > "$work/variants.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "0001-1037_1_0.dat:1"
msgid "Save your journey?"
msgstr "旅をコンピュータに記録しますか？"

msgctxt "0001-1037_1_0.dat:2"
msgid "にげる"
msgstr "バイオリンを置いてにげる"

msgctxt "0001-1037_1_0.dat:3"
msgid "Equipment"
msgstr "装備（ヴァイオリン）"

msgctxt "0001-1037_1_0.dat:5"
msgid "Level up!"
msgstr "レベルが上がった……！"

msgctxt "0001-1037_1_0.dat:7"
msgid "Music volume"
msgstr "コンピューターの音量"

msgctxt "0001-1037_1_0.dat:9"
msgid "Café du Givre"
msgstr "カフェ・デュ・ジーヴル・・・"
PO
"$build/tools/lwtext/lwtext" po-import --yes "$program/Ashen Crown" "$work/variants.po" >/dev/null
restart
xdotool mousemove --window "$(main_window)" 159 496 click 1
sleep 2
snap "$out/lorewright-variants.png"
