#!/usr/bin/env bash
# Compiles every source and header of editor/ and tools/lwtext/ for 64-bit
# Windows (mingw-w64, -fsyntax-only) against Qt 6's headers, so that code that
# only builds on Linux is caught at once. Qt's headers pick the platform from
# the compiler's own macros; the ui_*.h headers come from the Linux build
# tree's autogen folders (configure and build it first: scripts/build.sh).
# Usage: check-windows-sources.sh [linux build tree [file...]]
#   (default: build/ and every file; files are named relative to the clone)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-${LW_BUILD_DIR:-$root/build}}" && pwd)"
shift || true
compiler=x86_64-w64-mingw32-g++-posix
qt_headers="$(qtpaths6 --query QT_INSTALL_HEADERS)"
# POSIX headers that mingw-w64 provides but the Windows SDK does not: a source
# that includes one builds here yet fails with the official Qt kit on Windows.
posix_only=(unistd.h dirent.h strings.h libgen.h sys/time.h pthread.h)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lw-wincheck-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# Each such header refuses a direct include from our file (include level 1:
# every header is also compiled as a file of its own) and passes through when
# a system header includes it.
for header in "${posix_only[@]}"; do
  mkdir -p "$scratch/posix-only/$(dirname "$header")"
  cat >"$scratch/posix-only/$header" <<HEADER
#if __INCLUDE_LEVEL__ == 1
#error "<$header> is a POSIX header the Windows SDK lacks: use Qt or a Q_OS_WIN branch"
#endif
#include_next <$header>
HEADER
done

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -fdiagnostics-color=never
  -DUNICODE -D_UNICODE -DWIN32 -DMINGW_HAS_SECURE_API=1 -DQT_NO_DEBUG
  -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_CONCURRENT_LIB
  -I "$scratch/posix-only")
for dir in "$root"/editor/*/ "$root/tools/lwtext"; do flags+=(-I "$dir"); done
autogen=("$build"/editor/*/*_autogen/include)
if [[ ! -e "${autogen[0]}" ]]; then
  echo "check-windows-sources: no autogen folders under $build (build the editor first)" >&2
  exit 2
fi
for dir in "${autogen[@]}"; do flags+=(-I "$dir"); done
flags+=(-isystem "$qt_headers")
for module in QtCore QtGui QtWidgets QtConcurrent; do flags+=(-isystem "$qt_headers/$module"); done

if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(cd "$root" && find editor tools/lwtext -name '*.cpp' -o -name '*.h' | sort)
fi
checked=() skipped=()
for file in "${files[@]}"; do
  # gettext's PO library, FreeType and HarfBuzz have no Windows headers here
  # (the packaged build compiles the PO files against its own cross-built
  # copy, and builds without the text box's font measurement).
  if grep -qE '#include <(gettext-po\.h|ft2build\.h|hb\.h|hb-[a-z]+\.h)>' "$root/$file"; then
    skipped+=("$file")
  else
    checked+=("$file")
  fi
done

compile() {
  local file="$1" language=c++
  [[ "$file" == *.h ]] && language=c++-header
  "$compiler" "${flags[@]}" -x "$language" "$root/$file" -o /dev/null 2>"$scratch/log.$$.${file//\//_}" ||
    { cat "$scratch/log.$$.${file//\//_}" >&2; echo "FAILED: $file" >&2; : >"$scratch/failed.${file//\//_}"; return 1; }
}
export -f compile
export compiler scratch root
flags_serialized="$(printf '%q ' "${flags[@]}")"
export flags_serialized

status=0
printf '%s\0' "${checked[@]}" |
  xargs -0 -n 1 -P "${LW_CHECK_JOBS:-2}" bash -c 'eval "flags=($flags_serialized)"; compile "$1"' _ ||
  status=1
failed=$(find "$scratch" -maxdepth 1 -name 'failed.*' | wc -l)
echo "Windows compile check: $((${#checked[@]} - failed)) of ${#checked[@]} files compiled; skipped (include gettext-po.h, ft2build.h or hb.h): ${skipped[*]:-none}"
if [[ $status -ne 0 ]]; then
  echo "Windows compile check FAILED: $failed file(s) did not compile" >&2
fi
exit $status
