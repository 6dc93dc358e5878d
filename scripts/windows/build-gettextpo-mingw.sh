#!/usr/bin/env bash
# build-gettextpo-mingw.sh CACHE SCRATCH
# Cross-builds libgettextpo (gettext's PO parser, which the editor's PO import
# and export use) for 64-bit Windows from Debian's own gettext source and
# installs its DLL, import library and gettext-po.h into CACHE. The build has
# no iconv: on Windows PO files must be UTF-8.
set -euo pipefail
cache="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ -f "$cache/include/gettext-po.h" ]]; then
  echo "libgettextpo for mingw: using the cache $cache" >&2
  exit 0
fi

version="$(dpkg-query -W -f='${Version}' gettext)"
source_dir="$("$here/fetch-debian-source.sh" gettext "$version" "$scratch/gettext")"
build="$scratch/gettext-build"
partial="$cache.partial"
rm -rf "$build" "$partial"
mkdir -p "$build" "$(dirname "$cache")"

# Debian's patches touch configure.ac and Makefile.am; the generated files
# shipped in the tarball are good for this build, so make them newer than
# their inputs instead of running the autotools again.
for generated in aclocal.m4 configure config.h.in Makefile.in; do
  find "$source_dir" -name "$generated" -exec touch {} +
done

(cd "$build" && "$source_dir/gettext-tools/configure" --host=x86_64-w64-mingw32 \
  CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
  --prefix="$partial" --disable-static --enable-shared \
  --disable-nls --disable-java --disable-csharp --disable-openmp --disable-curses \
  --with-included-libunistring --with-included-libxml >"$scratch/gettext-configure.log" 2>&1) ||
  { tail -40 "$scratch/gettext-configure.log" >&2; exit 1; }
make -C "$build/libgettextpo" -j"${LW_MINGW_JOBS:-2}" >"$scratch/gettext-make.log" 2>&1 ||
  { tail -40 "$scratch/gettext-make.log" >&2; exit 1; }
make -C "$build/libgettextpo" install >>"$scratch/gettext-make.log" 2>&1 ||
  { tail -40 "$scratch/gettext-make.log" >&2; exit 1; }
x86_64-w64-mingw32-strip --strip-unneeded "$partial"/bin/libgettextpo-*.dll
mv "$partial" "$cache"
echo "libgettextpo for mingw: installed into $cache" >&2
