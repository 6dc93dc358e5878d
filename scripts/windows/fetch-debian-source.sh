#!/usr/bin/env bash
# fetch-debian-source.sh PACKAGE VERSION SCRATCH
# Downloads Debian's source package PACKAGE=VERSION through apt into SCRATCH,
# unpacks it and applies the patches of its debian/patches/series. Prints the
# unpacked folder. apt reads a source list of our own and keeps its package
# lists under SCRATCH, so the machine's apt set-up is left as it is.
set -euo pipefail
package="$1" version="$2" scratch="$3"
mirror="${LW_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
suite="${LW_DEBIAN_SUITE:-bookworm}"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

case "$package$version" in
  *[!A-Za-z0-9.+~:-]*) echo "fetch-debian-source: bad package or version '$package' '$version'" >&2; exit 2 ;;
esac

apt_dir="$scratch/apt"
mkdir -p "$apt_dir/lists/partial" "$scratch/download"
echo "deb-src [signed-by=$keyring] $mirror $suite main" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Get::List-Cleanup=0")

upstream="${version#*:}"
upstream="${upstream%-*}"
orig_prefix="${package}_${upstream}"
# The tarballs, not their detached signatures (*.asc).
tarball() { compgen -G "$scratch/download/$1.tar.[gx]z" || compgen -G "$scratch/download/$1.tar.bz2"; }
if ! tarball "$orig_prefix.orig" >/dev/null || ! tarball "${package}_${version#*:}.debian" >/dev/null; then
  apt-get "${apt_options[@]}" -qq update >&2
  (cd "$scratch/download" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version") >&2
fi

# The orig tarball unpacks into one top folder; the patches come from debian/.
source_dir="$scratch/$package-$upstream"
if [[ ! -f "$source_dir/.lw-patched" ]]; then
  rm -rf "$source_dir" "$scratch/unpack"
  mkdir -p "$scratch/unpack"
  tar -xf "$(tarball "$orig_prefix.orig" | head -n 1)" -C "$scratch/unpack"
  mv "$scratch/unpack"/* "$source_dir"
  # Further orig tarballs (orig-NAME) unpack into NAME/ of the source, as
  # dpkg-source does; Debian's patches may touch them.
  for component in "$scratch/download/$orig_prefix".orig-*.tar.[gx]z "$scratch/download/$orig_prefix".orig-*.tar.bz2; do
    [[ -f "$component" ]] || continue
    name="${component##*.orig-}"
    name="${name%%.tar.*}"
    tar -xf "$component" -C "$scratch/unpack"
    mv "$scratch/unpack"/* "$source_dir/$name"
  done
  rmdir "$scratch/unpack"
  tar -xf "$(tarball "${package}_${version#*:}.debian" | head -n 1)" -C "$source_dir"
  if [[ -f "$source_dir/debian/patches/series" ]]; then
    while read -r patch_name _; do
      [[ -z "$patch_name" || "$patch_name" == \#* ]] && continue
      patch -d "$source_dir" -p1 -s -N <"$source_dir/debian/patches/$patch_name" >&2
    done <"$source_dir/debian/patches/series"
  fi
  touch "$source_dir/.lw-patched"
fi
echo "$source_dir"
