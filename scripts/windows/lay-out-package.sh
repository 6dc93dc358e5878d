#!/usr/bin/env bash
# lay-out-package.sh BUILD TARNBOX_EXE PACKAGE
# Lays out the Windows program folder PACKAGE: Lorewright.exe and lwtext.exe
# from the cross build tree BUILD, the packer, the Qt, gettext, FreeType and
# HarfBuzz DLLs from the caches, Qt's windows platform plugin and Japanese
# translations, the mingw runtime and zlib, the README and the three edition
# folders. Fails when a program or DLL in it imports a DLL that is neither
# beside it nor Windows'.
set -euo pipefail
build="$1" tarnbox="$2" package="$3"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/windows/windows-caches.sh"
qt="$LW_QT_MINGW_CACHE"
gcc_runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
sysroot=/usr/x86_64-w64-mingw32/lib

rm -rf "$package"
mkdir -p "$package/platforms" "$package/styles" "$package/translations"
cp "$build/editor/app/Lorewright.exe" "$build/tools/lwtext/lwtext.exe" "$tarnbox" "$package/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets,Concurrent}.dll "$package/"
cp "$qt/plugins/platforms/qwindows.dll" "$package/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$package/styles/"
cp /usr/share/qt6/translations/qtbase_ja.qm "$package/translations/"
cp "$LW_GETTEXTPO_MINGW_CACHE"/bin/libgettextpo-*.dll "$package/"
cp "$LW_FONTS_MINGW_CACHE"/bin/libfreetype.dll "$LW_FONTS_MINGW_CACHE"/bin/libharfbuzz.dll "$package/"
cp "$gcc_runtime/libstdc++-6.dll" "$gcc_runtime/libgcc_s_seh-1.dll" \
  "$sysroot/libwinpthread-1.dll" "$sysroot/zlib1.dll" "$package/"
x86_64-w64-mingw32-strip --strip-unneeded "$package"/*.exe "$package"/*.dll \
  "$package"/platforms/*.dll "$package"/styles/*.dll
# Windows wants CR LF in a text file opened from Explorer.
sed 's/$/\r/' "$root/scripts/windows/README-Windows.txt" >"$package/README-Windows.txt"
mkdir -p "$package/Ashen Crown" "$package/Frost Gate" "$package/Oath of Embers" "$package/temp"

# Every import must be a system DLL or lie in the program folder.
declare -A system_dll=()
for dll in kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll \
  comdlg32.dll winmm.dll ws2_32.dll msvcrt.dll imm32.dll uxtheme.dll dwmapi.dll version.dll \
  winspool.drv shlwapi.dll shcore.dll netapi32.dll userenv.dll mpr.dll setupapi.dll wtsapi32.dll \
  d3d9.dll dxgi.dll d3d11.dll d3d12.dll dwrite.dll authz.dll crypt32.dll secur32.dll bcrypt.dll \
  usp10.dll comctl32.dll rpcrt4.dll; do
  system_dll[$dll]=1
done
missing=0
while IFS= read -r binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    lower="${dll,,}"
    [[ -n "${system_dll[$lower]:-}" || "$lower" == api-ms-win-* ]] && continue
    # Windows matches DLL names without regard to case.
    if ! find "$package" -maxdepth 1 -iname "$dll" | grep -q .; then
      echo "lay-out-package: ${binary#"$package"/} needs $dll, which is not in the package" >&2
      missing=1
    fi
  done
done < <(find "$package" -name '*.exe' -o -name '*.EXE' -o -name '*.dll')
exit $missing
