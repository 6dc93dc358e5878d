#!/usr/bin/env bash
# editor-starts.sh PROGRAM_FOLDER LWDEMO TARNBOX LWTEXT SCREENSHOT EDITOR_COMMAND...
# Starts the editor of a copy of PROGRAM_FOLDER in Xvfb with the demonstration
# edition loaded into "Ashen Crown" and a text translated. The main
# dialog must appear, list the edition's data files (a double click on a
# row opens the text selection dialog), and close on Esc with exit
# status 2. The screen with the main dialog is saved as SCREENSHOT (PNG).
# EDITOR_COMMAND is how the editor is started, relative to the copy (for
# example: wine64 Lorewright.exe, or ./Lorewright). First a copy is killed
# while it shows its main dialog, which leaves its single-instance lock
# behind; the start after must take that lock over. With $LW_WINESERVER, Wine's
# server is ended in between as well, so that the next start gets the killed
# copy's process id again, as it does after a crash.
set -euo pipefail
package="$1" lwdemo="$2" tarnbox="$3" lwtext="$4" screenshot="$5"
shift 5
editor_command=("$@")
main_title='^Lorewright \[Beta 3\]$'
select_title='^編集するテキストを選択'
wait_seconds="${LW_EDITOR_START_SECONDS:-90}"

# A tree that built only some targets (the sanitizer tree) has no program
# folder: skipped (CTest's SKIP_RETURN_CODE), with the reason.
for needed in "$package" "$lwdemo" "$tarnbox" "$lwtext"; do
  if [[ ! -e "$needed" ]]; then
    echo "skipped: $needed is not built"
    exit 77
  fi
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lw-editor-start-XXXXXX")"
xvfb_pid="" editor_pid=""
cleanup() {
  [[ -n "$editor_pid" ]] && kill "$editor_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

cp -r "$package" "$scratch/program"
program="$scratch/program"
edition="$program/Ashen Crown"
mkdir -p "$edition"
"$lwdemo" "$scratch/demo.cff" >/dev/null
(cd "$edition" && "$tarnbox" u ../../demo.cff >/dev/null && rm -f ./*.zlib)
for f in "$edition"/*.dat; do cp "$f" "$f.org"; done
cat >"$scratch/start.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "0001-1037_1_0.dat:1"
msgid "Save your journey?"
msgstr "旅を記録しますか？"
PO
"$lwtext" po-import --yes "$edition" "$scratch/start.po" >/dev/null 2>&1
printf '[Lorewright]\r\n' >"$program/Lorewright.ini"

# A display number no other X server holds.
number=$(((RANDOM % 400) + 500))
while [[ -e "/tmp/.X$number-lock" ]]; do number=$((number + 1)); done
display=":$number"
Xvfb "$display" -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
sleep 1

# What the screen shows when a window does not come or a dialog does not
# close, for the failure message.
keep_screen() {
  import -window root "${screenshot%.png}-fail.png" 2>/dev/null &&
    echo "the screen is in ${screenshot%.png}-fail.png" >&2
}

# window TITLE_REGEX: waits for a window of that title and prints its id.
window() {
  local id="" tries=0
  while [[ -z "$id" && $tries -lt $wait_seconds ]]; do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
    [[ -z "$id" ]] && { sleep 1; tries=$((tries + 1)); }
  done
  [[ -n "$id" ]] || {
    echo "FAIL: no window titled $1 after ${wait_seconds}s" >&2
    keep_screen
    return 1
  }
  echo "$id"
}

(cd "$program" && exec "${editor_command[@]}") &
editor_pid=$!
window "$main_title" >/dev/null
kill -KILL "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=""
if [[ -n "${LW_WINESERVER:-}" ]]; then
  "$LW_WINESERVER" -k 2>/dev/null || true
  "$LW_WINESERVER" -w
fi

(cd "$program" && exec "${editor_command[@]}") &
editor_pid=$!
main="$(window "$main_title")"
sleep 3 # the list fills once the dialog is shown
mkdir -p "$(dirname "$screenshot")"
import -window root png:- | convert png:- -trim +repage "$screenshot"
echo "saved $screenshot"

# A row of the list (the fourth, well below the header whatever the font's
# height) is a data file: a double click on it opens the text selection
# dialog, which Esc closes again.
xdotool mousemove --window "$main" 80 100 click --repeat 2 --delay 80 1
selection="$(window "$select_title")"

# escape_until WINDOW_ID CLICK DONE_COMMAND...: presses Esc in the window,
# again every few seconds while DONE_COMMAND fails: a slow start under Wine can
# drop a key that comes before the dialog takes input. With CLICK "click",
# each later try first clicks an empty spot of the window: after a modal
# dialog closes, Wine can leave no window of its own active while the X focus
# already sits on the main dialog, and then only a click activates it again.
escape_until() {
  local id="$1" click="$2" tries=0
  shift 2
  while ! "$@" && [[ $tries -lt $wait_seconds ]]; do
    if [[ $((tries % 5)) -eq 0 ]]; then
      if [[ $tries -gt 0 && "$click" == click ]]; then
        click_empty_spot "$id"
        sleep 1
      fi
      xdotool windowfocus --sync "$id" key Escape 2>/dev/null || true
    fi
    sleep 1
    tries=$((tries + 1))
  done
}
# click_empty_spot WINDOW_ID: while the main dialog is shown, a click in its
# gap between the set-up button and the Load button, where nothing takes a click.
click_empty_spot() {
  local geometry width height
  main_shown || return 0
  geometry="$(xdotool getwindowgeometry --shell "$1" 2>/dev/null || true)"
  width="$(sed -n 's/^WIDTH=\([0-9]*\)$/\1/p' <<<"$geometry")"
  height="$(sed -n 's/^HEIGHT=\([0-9]*\)$/\1/p' <<<"$geometry")"
  if [[ ${width:-0} -gt 100 && ${height:-0} -gt 100 ]]; then
    xdotool mousemove --window "$1" $((width - 70)) $((height * 19 / 100)) click 1 2>/dev/null || true
  fi
}
selection_closed() { ! xdotool search --onlyvisible --name "$select_title" >/dev/null 2>&1; }
main_shown() { xdotool search --onlyvisible --name "$main_title" >/dev/null 2>&1; }
editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }
escape_until "$selection" no-click selection_closed
if ! selection_closed; then
  echo "FAIL: the text selection dialog is still open ${wait_seconds}s after Esc" >&2
  keep_screen
  exit 1
fi
escape_until "$main" click editor_ended

status=0
if ! editor_ended; then
  # Which of the two: a key that never arrived, or a program that closed its
  # dialog but did not end.
  if main_shown; then
    echo "FAIL: the main dialog is still shown ${wait_seconds}s after Esc" >&2
  else
    echo "FAIL: the main dialog closed on Esc, but the editor is still running ${wait_seconds}s later" >&2
  fi
  keep_screen
  exit 1
fi
wait "$editor_pid" || status=$?
editor_pid=""
if [[ $status -ne 2 ]]; then
  echo "FAIL: the editor ended with exit status $status after Esc, not 2" >&2
  exit 1
fi
echo "the editor showed its main dialog, listed the edition and closed on Esc (exit status 2)"
