#!/usr/bin/env bash
# Builds the libraries the Windows program needs (zlib, libpng, FreeType, SDL2,
# SDL2_image with PNG only, SDL2_ttf, libplist, libserialport, GoogleTest) from
# Debian's source packages with MinGW-w64, into a prefix outside the tree that
# is keyed by the versions and by this script, so a second build reuses it.
# Prints the prefix on its last line. Nothing but Debian's sources is fetched:
# apt-get reads a private source list and state folder given through -o
# options, so the system's apt configuration is left alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=x86_64-w64-mingw32

# Source package and upstream version, as on the Linux build; the newest
# Debian revision of that upstream version is taken (security updates replace
# older ones on the mirror). libserialport: the 0.1.1 source is no longer
# downloadable; 0.1.2 is the next release's.
sources=(
  "zlib 1.2.13"
  "libpng1.6 1.6.39"
  "freetype 2.12.1"
  "libsdl2 2.26.5"
  "libsdl2-image 2.6.3"
  "libsdl2-ttf 2.20.1"
  "libplist 2.2.0"
  "libserialport 0.1.2"
  "googletest 1.12.1"
)

# Raised whenever the build steps below change what ends in the prefix.
recipe=1
key=$( (printf '%s\n' "${sources[@]}"; echo "recipe $recipe") | sha256sum | cut -c1-12)
cache=${FENNICK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/fennickapps}
prefix=$cache/windows-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# A run that stopped half-way is resumed: the sources and every finished
# library are kept until the prefix is complete.
work=$cache/windows-work-$key
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/src" "$prefix"
cat > "$work/apt/sources.list" <<LIST
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian trixie main
LIST
apt_opts=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o "APT::Sandbox::User=root"
  -o "Acquire::Languages=none"
)
log=$work/build.log
echo "Building the Windows libraries into $prefix (log: $log)" >&2
cd "$work/src"
[ -f .fetched ] || apt-get "${apt_opts[@]}" -qq update >>"$log" 2>&1
for source in "${sources[@]}"; do
  [ -f .fetched ] && break
  read -r name upstream <<<"$source"
  # Newest first: a revision still listed may already be gone from the pool.
  fetched=
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' |
    grep -E "^([0-9]+:)?${upstream//./\\.}[^0-9]" | sort -Vru)
  for version in $versions; do
    if apt-get "${apt_opts[@]}" -qq source --only-source "$name=$version" >>"$log" 2>&1; then
      fetched=$version
      break
    fi
  done
  # The mirror may keep only the upstream tarball of a revision (so it was
  # for libserialport 0.1.2): that is the source itself, without Debian's
  # packaging, and is enough here.
  orig=$(find . -maxdepth 1 -name "${name}_${upstream}*.orig.tar.*" | head -n1)
  if [ -z "$fetched" ] && [ -n "$orig" ]; then
    mkdir -p "$name-$upstream"
    tar -xf "$orig" -C "$name-$upstream" --strip-components=1
    fetched="$upstream (upstream tarball only)"
  fi
  if [ -z "$fetched" ]; then
    echo "No downloadable Debian source of $name $upstream; see $log" >&2
    exit 1
  fi
  echo "  source $name $fetched" >&2
done
touch .fetched

jobs=$(nproc 2>/dev/null || echo 2)
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
# The libraries' own sdl2-config and friends, never the system's.
export PATH="$prefix/bin:$PATH" SDL2_CONFIG="$prefix/bin/sdl2-config"
# libtool would call winepath while linking.
export lt_cv_to_host_file_cmd=func_convert_file_noop
export lt_cv_to_tool_file_cmd=func_convert_file_noop
export WINEDEBUG=-all WINEPREFIX=$work/wineprefix-unused
cc=$host-gcc-posix
cxx=$host-g++-posix

unpacked() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }
configure_make() {
  # Some of Debian's repacked sources come without a generated configure.
  [ -x configure ] || { NOCONFIGURE=1 ./autogen.sh || autoreconf -fi; } >>"$log" 2>&1
  ./configure --host=$host --prefix="$prefix" CC=$cc CXX=$cxx "$@" >>"$log" 2>&1
  make -j"$jobs" >>"$log" 2>&1
  make install >>"$log" 2>&1
}
# Each library once: step NAME returns false when it was built before.
step() {
  [ -f "$prefix/.built-$1" ] && return 1
  echo "  $1" >&2
}
done_step() { touch "$prefix/.built-$1"; }

if step zlib; then
  # Built by hand: Debian's source lacks the win32 resource file its makefiles want.
  cd "$(unpacked zlib)"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $cc -O2 -c $c.c -o $c.o
  done
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  $host-ar rcs "$prefix/lib/libz.a" ./*.o
  cp zlib.h zconf.h "$prefix/include/"
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' 'Name: zlib' \
    'Description: zlib compression library' 'Version: 1.2.13' 'Libs: -L${libdir} -lz' 'Cflags: -I${includedir}' \
    > "$prefix/lib/pkgconfig/zlib.pc"
  done_step zlib
fi

if step libpng; then
  cd "$(unpacked libpng1.6)"
  configure_make --disable-static --enable-shared
  done_step libpng
fi

if step freetype; then
  cd "$(unpacked freetype)"
  configure_make --disable-shared --enable-static --with-zlib=yes --with-png=no --with-bzip2=no \
    --with-harfbuzz=no --with-brotli=no
  done_step freetype
fi

if step SDL2; then
  cd "$(unpacked libsdl2)"
  configure_make --disable-static --enable-shared
  done_step SDL2
fi

if step SDL2_image; then
  cd "$(unpacked libsdl2-image)"
  configure_make --disable-static --enable-shared --disable-stb-image --enable-png --disable-png-shared \
    --disable-jpg --disable-save-jpg --disable-tif --disable-webp --disable-avif --disable-jxl \
    --disable-sdltest
  done_step SDL2_image
fi

if step SDL2_ttf; then
  cd "$(unpacked libsdl2-ttf)"
  configure_make --disable-static --enable-shared --disable-harfbuzz --disable-freetype-builtin \
    --disable-harfbuzz-builtin --disable-sdltest
  done_step SDL2_ttf
fi

if step libplist; then
  cd "$(unpacked libplist)"
  configure_make --disable-static --enable-shared --without-cython
  done_step libplist
fi

if step libserialport; then
  cd "$(unpacked libserialport)"
  configure_make --disable-static --enable-shared
  done_step libserialport
fi

if step GoogleTest; then
  cd "$(unpacked googletest)"
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF >>"$log" 2>&1
  cmake --build build -j"$jobs" >>"$log" 2>&1
  cmake --install build >>"$log" 2>&1
  done_step GoogleTest
fi

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
