#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_ttf, SDL2_mixer, FreeType, Box2D, SQLite,
# zlib, libpng) with emscripten from Debian's own source packages, once, into a prefix outside
# the build tree. The prefix is keyed by the packages' versions, emscripten's version and this
# script, so a later run reuses it and a change to any of them builds a fresh one.
# Prints the prefix on its last line.
#   HOOPFALL_WEB_DEPS=DIR overrides where prefixes are kept (default: ~/.cache/hoopfall/web-deps)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-mixer box2d sqlite3)
root=${HOOPFALL_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/hoopfall/web-deps}
mkdir -p "$root"
work="$root/work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# A private apt set-up that knows Debian's source packages; the system's apt is left as it is.
mirror=$( { grep -hE '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
  || true; } | grep -oE 'https?://[^ ]*' | grep -v security | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb-src ${mirror%/} bookworm main" > "$work/apt/sources.list"
aptopts=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
  -o APT::Get::Only-Source=true -o Debug::NoLocking=1)
versions_file="$work/versions.txt"
if [ ! -s "$versions_file" ] || [ -n "$(find "$versions_file" -mtime +30 2>/dev/null)" ]; then
  echo "web-deps: reading Debian's source package list" >&2
  apt-get "${aptopts[@]}" update -qq >&2
  : > "$versions_file"
  for p in "${packages[@]}"; do
    v=$(apt-cache "${aptopts[@]}" showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')
    [ -n "$v" ] || { echo "web-deps: no source package $p" >&2; exit 1; }
    echo "$p $v" >> "$versions_file"
  done
fi
emver=$(emcc --version | head -n 1)
key=$( { cat "$versions_file"; echo "$emver"; cat "$0"; } | sha256sum | cut -c1-16)
prefix="$root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
echo "web-deps: building the web libraries into $prefix (once; later runs reuse it)" >&2
rm -rf "$prefix"
mkdir -p "$prefix"
started=$(date +%s)

# Sources, unpacked once per version.
cd "$work/src"
srcdir() { # package -> its unpacked folder
  local p=$1 v
  v=$(awk -v p="$p" '$1 == p {print $2}' "$versions_file")
  local d="$work/src/$p-$v"
  if [ ! -d "$d" ]; then
    (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only -qq "$p/bookworm" >&2 \
      && dsc=$(ls -1 "${p}"_*.dsc | head -n 1) && dpkg-source --no-check -x "$dsc" "$d" >/dev/null)
  fi
  echo "$d"
}

step() { echo "web-deps: [$(( $(date +%s) - started ))s] $*" >&2; }
cmake_build() { # src builddir args...
  local src=$1 b=$2; shift 2
  emcmake cmake -S "$src" -B "$b" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
}
bdir="$work/build-$key"
rm -rf "$bdir"
mkdir -p "$bdir"

step "zlib"
z=$(srcdir zlib)
(cd "$z" && make distclean >/dev/null 2>&1 || true
 cd "$z" && emconfigure ./configure --static --prefix="$prefix" >"$bdir/zlib.log" 2>&1 \
   && emmake make -j "$jobs" libz.a >>"$bdir/zlib.log" 2>&1 && emmake make install >>"$bdir/zlib.log" 2>&1) \
  || { tail -30 "$bdir/zlib.log" >&2; exit 1; }

step "libpng"
cmake_build "$(srcdir libpng1.6)" "$bdir/png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix"

step "FreeType"
cmake_build "$(srcdir freetype)" "$bdir/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DZLIB_ROOT="$prefix"

step "Box2D"
cmake_build "$(srcdir box2d)" "$bdir/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF

step "SDL2 (its configure makes many slow checks)"
cmake_build "$(srcdir libsdl2)" "$bdir/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF

step "SDL2_ttf"
cmake_build "$(srcdir libsdl2-ttf)" "$bdir/ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

step "SDL2_mixer (no codecs: the game synthesises its sounds)"
cmake_build "$(srcdir libsdl2-mixer)" "$bdir/mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

step "SQLite (the amalgamation is generated on this machine, then compiled for the web)"
s=$(srcdir sqlite3)
if [ ! -f "$s/sqlite3.c" ]; then
  (cd "$s" && ./configure --disable-tcl >"$bdir/sqlite-host.log" 2>&1 && make -j "$jobs" sqlite3.c \
    >>"$bdir/sqlite-host.log" 2>&1) || { tail -30 "$bdir/sqlite-host.log" >&2; exit 1; }
fi
mkdir -p "$prefix/include" "$prefix/lib"
emcc -O2 -c "$s/sqlite3.c" -o "$bdir/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
  -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$prefix/lib/libsqlite3.a" "$bdir/sqlite3.o"
cp "$s/sqlite3.h" "$s/sqlite3ext.h" "$prefix/include/"

cp "$versions_file" "$prefix/versions.txt"
touch "$prefix/.complete"
step "done"
echo "$prefix"
