#!/usr/bin/env bash
# PROJ 9.1.1 (the version of Debian 12's libproj-dev) for 64-bit Windows, for the map check and
# the GNSS points, in the same cache as Qt for Windows: $TAVRELO_PROJ_WINDOWS, by default
# ~/.cache/tavrelo/proj-9.1.1-mingw64 (bin/libproj_9_1.dll, lib/cmake/proj, include,
# share/proj/proj.db). When ../shared/proj-mingw/proj-9.1.1-mingw64.tar.xz lies beside the
# project (the continuous integration has it), that prebuilt copy is unpacked there. Otherwise it
# is built once, with MinGW-w64, from Debian's own `proj` source, with SQLite from Debian's
# `sqlite3` source (its amalgamation, linked into the PROJ DLL), without network access or TIFF:
# about six minutes on two cores. The sources are fetched through scripts/windows/debian-source.sh,
# which leaves the system's package sources as they are. A finished copy is kept, not redone.
#   scripts/windows/build-proj.sh          unpack or build unless a copy is there
#   FORCE=1 scripts/windows/build-proj.sh  build from the sources anyway
set -euo pipefail
cd "$(dirname "$0")/../.."

VERSION=9.1.1
NAME=proj-$VERSION-mingw64
PREFIX=${TAVRELO_PROJ_WINDOWS:-$HOME/.cache/tavrelo/$NAME}
WORK=${WORK:-$HOME/.cache/tavrelo/proj-mingw-build}
JOBS=${JOBS:-2}
NICE=${NICE:-10}
FORCE=${FORCE:-0}
TRIPLET=x86_64-w64-mingw32
PREBUILT=../shared/proj-mingw/$NAME.tar.xz

log() { printf '\n==> %s\n' "$*"; }
ready() { [[ -f "$PREFIX/lib/cmake/proj/proj-config.cmake" && -f "$PREFIX/share/proj/proj.db" && -f "$PREFIX/bin/libproj_9_1.dll" ]]; }

if [[ "$FORCE" != 1 ]] && ready; then
    echo "PROJ for Windows: $PREFIX (ready)"
    exit 0
fi

# Unpacked beside the cache folder and moved into place whole, so that a broken unpack or build
# never leaves a half folder that looks ready.
mkdir -p "$(dirname "$PREFIX")"
if [[ "$FORCE" != 1 && -f "$PREBUILT" ]]; then
    unpack=$(mktemp -d "$(dirname "$PREFIX")/.proj-unpack-XXXXXX")
    tar -C "$unpack" -xJf "$PREBUILT"
    rm -rf "$PREFIX"
    mv "$unpack/$NAME" "$PREFIX"
    rm -rf "$unpack"
    ready || { echo "$PREBUILT did not hold PROJ for Windows" >&2; exit 1; }
    echo "PROJ for Windows: $PREFIX (unpacked from $(cd "$(dirname "$PREBUILT")" && pwd)/$NAME.tar.xz)"
    exit 0
fi

start=$(date +%s)
bash scripts/install-deps.sh proj

# 1. Debian's sources: proj (must be the version of the host's libproj-dev) and sqlite3.
mkdir -p "$WORK/src"
PROJ_SRC=$WORK/src/proj-$VERSION
if [[ ! -f "$PROJ_SRC/CMakeLists.txt" ]]; then
    log "Debian's proj source"
    bash scripts/windows/debian-source.sh "proj=$(dpkg-query -W -f='${source:Version}' libproj-dev)" "$WORK/src"
fi
SQLITE_SRC=$(find "$WORK/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
if [[ -z "$SQLITE_SRC" || ! -x "$SQLITE_SRC/configure" ]]; then
    log "Debian's sqlite3 source"
    bash scripts/windows/debian-source.sh sqlite3 "$WORK/src"
    SQLITE_SRC=$(find "$WORK/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
fi
[[ -f "$PROJ_SRC/CMakeLists.txt" && -x "$SQLITE_SRC/configure" ]] || { echo "the sources did not unpack" >&2; exit 1; }
# The DLLs carry the date of the source, not of the build.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$PROJ_SRC/CMakeLists.txt")}

# 2. SQLite: the amalgamation made on the host from Debian's patched tree, compiled with MinGW
#    into a static library that goes inside the PROJ DLL (no sqlite3.dll to ship), with the
#    flags of Debian's own build that matter inside PROJ.
SQLITE_W=$WORK/build/sqlite-mingw
if [[ ! -f "$SQLITE_W/lib/libsqlite3.a" ]]; then
    log "SQLite: amalgamation and static library for $TRIPLET"
    amalgamation=$WORK/build/sqlite-amalgamation
    rm -rf "$amalgamation" "$SQLITE_W"
    mkdir -p "$amalgamation" "$SQLITE_W/include" "$SQLITE_W/lib"
    (cd "$amalgamation" && nice -n "$NICE" "$SQLITE_SRC/configure" --disable-tcl --disable-readline >configure.log 2>&1 &&
        nice -n "$NICE" make -j"$JOBS" sqlite3.c sqlite3.h >make.log 2>&1) || { tail -30 "$amalgamation"/*.log >&2; exit 1; }
    cp "$amalgamation/sqlite3.h" "$amalgamation/sqlite3ext.h" "$SQLITE_W/include/"
    nice -n "$NICE" $TRIPLET-gcc-posix -O2 -fno-strict-aliasing -DNDEBUG -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_RTREE=1 -DSQLITE_USE_URI=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
        -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_OMIT_LOAD_EXTENSION \
        -c "$amalgamation/sqlite3.c" -o "$SQLITE_W/lib/sqlite3.o"
    $TRIPLET-ar rcs "$SQLITE_W/lib/libsqlite3.a" "$SQLITE_W/lib/sqlite3.o"
    rm "$SQLITE_W/lib/sqlite3.o"
fi

# 3. PROJ: a shared library and its tools, without TIFF, network access or tests; proj.db made
#    by the host's sqlite3. Target headers and libraries from the MinGW sysroot alone.
BUILD=$WORK/build/proj
toolchain=$WORK/mingw-w64-x86_64.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $TRIPLET-gcc-posix)
set(CMAKE_CXX_COMPILER $TRIPLET-g++-posix)
set(CMAKE_RC_COMPILER $TRIPLET-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/$TRIPLET)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
log "PROJ $VERSION (-j$JOBS, nice $NICE), log in $WORK/build.log"
if [[ ! -f "$BUILD/build.ninja" ]]; then
    nice -n "$NICE" cmake -S "$PROJ_SRC" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/opt/proj-mingw -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
        -DENABLE_TIFF=OFF -DENABLE_CURL=OFF -DBUILD_APPS=ON -DBUILD_PROJSYNC=OFF -DNLOHMANN_JSON_ORIGIN=internal \
        -DEXE_SQLITE3="$(command -v sqlite3)" -DSQLITE3_INCLUDE_DIR="$SQLITE_W/include" \
        -DSQLITE3_LIBRARY="$SQLITE_W/lib/libsqlite3.a" -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--exclude-libs,libsqlite3.a \
        >"$WORK/configure.log" 2>&1 || { tail -40 "$WORK/configure.log" >&2; exit 1; }
fi
nice -n "$NICE" cmake --build "$BUILD" --parallel "$JOBS" >"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log" >&2; exit 1; }

# 4. Installed into a staging folder, then moved into the cache whole.
stage=$WORK/stage
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$BUILD" --strip >"$WORK/install.log" 2>&1 || { tail -20 "$WORK/install.log" >&2; exit 1; }
rm -rf "$stage/opt/proj-mingw/share/doc" "$stage/opt/proj-mingw/share/man"
$TRIPLET-strip --strip-unneeded "$stage"/opt/proj-mingw/bin/*.dll "$stage"/opt/proj-mingw/bin/*.exe
rm -rf "$PREFIX"
mv "$stage/opt/proj-mingw" "$PREFIX"
ready || { echo "the build left no PROJ for Windows in $PREFIX" >&2; exit 1; }
echo "PROJ for Windows: $PREFIX (built in $(( $(date +%s) - start )) s)"
