#!/usr/bin/env bash
# prepare-wine-prefix.sh WINE64 WINESERVER
# Makes the Wine prefix $WINEPREFIX for the Windows editor's tests: a fresh
# prefix knows no Japanese font, so Debian's IPA Gothic goes into its Fonts
# folder and stands in for the Japanese fonts Windows would offer.
set -euo pipefail
wine64="$1" wineserver="$2"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
"$wine64" wineboot --init >/dev/null 2>&1
"$wineserver" -w
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp "$font" "$fonts/ipag.ttf"
"$wine64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
  /v 'IPAGothic (TrueType)' /t REG_SZ /d ipag.ttf /f >/dev/null 2>&1
for family in 'MS UI Gothic' 'MS Gothic' 'MS PGothic' 'Meiryo' 'Meiryo UI' 'Yu Gothic UI'; do
  "$wine64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "$family" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
done
"$wineserver" -w
echo "Wine prefix $WINEPREFIX ready with IPAGothic"
