#!/usr/bin/env bash
# Packer demonstration: generates sample data files, packs them, unpacks the
# archive in another folder, packs that again and checks that both archives
# and every data file are byte-identical. Usage: packer-demo.sh <TARNBOX path>
set -euo pipefail
packer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarnbox-demo-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/original" "$work/unpacked"

echo "== Generating sample data files in $work/original"
cd "$work/original"
: > 0000-1000_0_0.dat
printf 'A' > 0001-1001_1_0.dat
head -c 4096 /dev/urandom > 0002-1002_0_1.dat
for i in $(seq 1 60000); do printf 'Line %d: the frost gate opens when the ember oath is kept.\r\n' "$i"; done \
  | iconv -f UTF-8 -t UTF-16LE > 0003-1003_2_2.dat
head -c 1000000 /dev/urandom > 0004--5_0_0.dat
ls -l "$work/original"

echo "== Packing into first.cff"
"$packer" p ../first.cff
echo "== Unpacking first.cff in another folder"
cd "$work/unpacked"
"$packer" u ../first.cff
echo "== Packing the unpacked files into second.cff"
"$packer" p ../second.cff

echo "== Comparing"
status=0
for f in "$work"/original/*.dat; do
  if cmp -s "$f" "$work/unpacked/$(basename "$f")"; then
    echo "same bytes: $(basename "$f")"
  else
    echo "MISMATCH: $(basename "$f")"; status=1
  fi
done
if cmp "$work/first.cff" "$work/second.cff"; then
  echo "first.cff and second.cff are byte-identical ($(stat -c %s "$work/first.cff") bytes)"
else
  echo "MISMATCH: the two archives differ"; status=1
fi
exit "$status"
