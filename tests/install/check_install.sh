#!/usr/bin/env bash
# Installs the build into a fresh prefix inside the build tree, checks the library's SONAME
# and the pkg-config file, then compiles and links a small C program against the installed
# copy with `pkg-config --cflags --libs` and runs it, making sure it loads that copy.
#   check_install.sh CMAKE BUILD_DIR PROGRAM.c SONAME VERSION
set -euo pipefail
cmake=$1 build=$2 program=$3 soname=$4 version=$5
prefix=$build/install-check
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name pdfium-host.pc)
[ -n "$pc" ] || { echo "no pdfium-host.pc under $prefix"; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion pdfium-host)" = "$version" ] || { echo "version mismatch"; exit 1; }
libdir=$(pkg-config --variable=libdir pdfium-host)
libdir=$(cd "$libdir" && pwd -P)
case "$libdir" in "$(cd "$prefix" && pwd -P)"/*) ;; *) echo "libdir $libdir outside $prefix"; exit 1;; esac

actual=$(readelf -d "$libdir/libpdfium.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$actual" = "$soname" ] || { echo "SONAME is '$actual', expected '$soname'"; exit 1; }
[ -L "$libdir/$soname" ] || { echo "no $soname link"; exit 1; }

# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror -o "$prefix/install_check" "$program" \
  $(pkg-config --cflags --libs pdfium-host) -Wl,-rpath,"$libdir"
# ldd's whole output first: grep -q stopping early would fail the pipeline under pipefail.
loaded=$(ldd "$prefix/install_check")
grep -q "$libdir/$soname" <<<"$loaded" || {
  echo "the program does not load the installed copy:"; echo "$loaded"; exit 1; }
"$prefix/install_check"
