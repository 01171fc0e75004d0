# The web build, shared by scripts/web-deps.sh, ./play --web and ./test: Debian's emscripten, and
# SDL2, Bullet and SQLite built for it from Debian's source packages into a cache outside the tree; and
# the browser test, with its one npm package.
# shellcheck shell=bash

WH_WEB_PACKAGES=(emscripten dpkg-dev debian-keyring tcl8.6 xz-utils make gcc libc6-dev chromium python3-fonttools)
WH_WEB_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/whiskers-web
WH_WEB_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/web" && pwd)
# Changing a flag here gives the libraries a new cache key, so they are rebuilt once.
WH_WEB_LIB_CFLAGS="-O2"
WH_WEB_SQLITE_DEFS="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0"
# emcc runs its tools on this machine's node, which keeps its modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

wh_web_log() { echo "web: $*" >&2; }

# wh_web_install_missing [more packages...]: the web build's packages, as wh_install_missing does,
# then the browser test's npm package.
wh_web_install_missing() {
  local desktop=("${WH_PACKAGES[@]}") npm=()
  # Debian's npm only where no npm came with the machine's Node.js (the two would conflict).
  command -v npm >/dev/null || npm=(npm)
  WH_PACKAGES=("${WH_WEB_PACKAGES[@]}" "${npm[@]}" "$@")
  wh_install_missing
  WH_PACKAGES=("${desktop[@]}")
  wh_web_node_modules
}

# The browser test's packages into tests/web/node_modules (not in git): puppeteer-core, pinned with
# every dependency's checksum in tests/web/package-lock.json, which npm ci checks. Installed only when
# missing or when the lock file changed. No package's install script runs and no browser is
# downloaded: the test drives the system's chromium.
wh_web_node_modules() {
  local stamp=$WH_WEB_TESTS/node_modules/.whiskers-lock want
  want=$(sha256sum <"$WH_WEB_TESTS/package-lock.json" | cut -c1-64)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  command -v npm >/dev/null || {
    wh_web_log "npm is missing (install Debian's npm package)"
    return 1
  }
  wh_web_log "installing the browser test's npm packages into $WH_WEB_TESTS/node_modules"
  if ! (cd "$WH_WEB_TESTS" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund \
    --loglevel=error >/dev/null); then
    wh_web_log "npm ci failed in $WH_WEB_TESTS"
    return 1
  fi
  echo "$want" >"$stamp"
}

# wh_web_browser_test BUILD_DIR [--shots DIR]: the browser test on the web build in BUILD_DIR.
wh_web_browser_test() {
  wh_web_node_modules && node "$WH_WEB_TESTS/browser_test.mjs" "$@"
}

# Runs apt-get on a private source list: this machine's own Debian sources with Types: deb-src, in
# the cache. The system's lists are never touched.
wh_web_apt() {
  local d=$WH_WEB_CACHE/apt sandbox=()
  # As root apt would drop to its own user, which cannot write into a user's cache folder.
  [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
  apt-get "${sandbox[@]}" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$d/sources.list.d" \
    -o Dir::State::Lists="$d/lists" -o Dir::Cache="$d/cache" -o Debug::NoLocking=1 "$@"
}

wh_web_source_list() {
  local d=$WH_WEB_CACHE/apt f line
  mkdir -p "$d/sources.list.d" "$d/lists/partial" "$d/cache/archives/partial"
  local out=$d/sources.list.d/deb-src.sources.new
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  local one=$d/sources.list.d/deb-src.list.new
  : >"$one"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    while IFS= read -r line; do
      case $line in deb\ *) echo "deb-src ${line#deb }" >>"$one" ;; esac
    done <"$f"
  done
  mv "$out" "$d/sources.list.d/deb-src.sources"
  mv "$one" "$d/sources.list.d/deb-src.list"
}

# wh_web_fetch PKG -> prints the extracted source folder. apt checks the signed index and the files'
# checksums; dpkg-source checks the maintainer's signature on the .dsc (Debian's keyring) and the
# checksums again, and refuses a package that fails either.
wh_web_fetch() {
  local pkg=$1 src=$WH_WEB_CACHE/src
  mkdir -p "$src"
  local dsc
  # Asked from an empty folder: apt lists only the files it would still have to download.
  mkdir -p "$WH_WEB_CACHE/apt/ask"
  dsc=$(cd "$WH_WEB_CACHE/apt/ask" && wh_web_apt source --print-uris -qq "$pkg" |
    awk '{gsub("\x27","",$2)} $2 ~ /\.dsc$/ {print $2}' | head -n1)
  if [ -z "$dsc" ]; then
    wh_web_log "no source package for $pkg"
    return 1
  fi
  local name=${dsc%.dsc}
  local ver=${name#*_}
  local dir=$src/$pkg-$ver
  if [ ! -f "$dir/.whiskers-extracted" ]; then
    (cd "$src" && wh_web_apt source --download-only -qq "$pkg" >/dev/null)
    rm -rf "$dir"
    if ! (cd "$src" && dpkg-source --require-valid-signature -x "$dsc" "$dir" >"$dir.log" 2>&1); then
      cat "$dir.log" >&2
      wh_web_log "$dsc failed its signature or checksum check"
      return 1
    fi
    touch "$dir/.whiskers-extracted"
  fi
  echo "$dir"
}

wh_web_build_bullet() {
  local srcdir=$1 prefix=$2 b=$WH_WEB_CACHE/work/bullet
  rm -rf "$b"
  emcmake cmake -S "$srcdir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$WH_WEB_LIB_CFLAGS" -DCMAKE_CXX_FLAGS_RELEASE="$WH_WEB_LIB_CFLAGS" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON >"$b.log" 2>&1
  cmake --build "$b" --target BulletDynamics BulletCollision LinearMath >>"$b.log" 2>&1
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$b"/src/LinearMath/libLinearMath.a "$b"/src/BulletCollision/libBulletCollision.a \
    "$b"/src/BulletDynamics/libBulletDynamics.a "$prefix/lib/"
  (cd "$srcdir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

wh_web_build_sdl2() {
  local srcdir=$1 prefix=$2 b=$WH_WEB_CACHE/work/sdl2
  rm -rf "$b"
  emcmake cmake -S "$srcdir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$WH_WEB_LIB_CFLAGS" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$b.log" 2>&1
  cmake --build "$b" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

# The amalgamation is generated with the host's compiler and tclsh, then compiled for the web.
wh_web_build_sqlite() {
  local srcdir=$1 prefix=$2 b=$WH_WEB_CACHE/work/sqlite
  rm -rf "$b"
  mkdir -p "$b" "$prefix/lib" "$prefix/include"
  (cd "$b" && "$srcdir/configure" --disable-tcl >"$b.log" 2>&1 && make -j2 sqlite3.c >>"$b.log" 2>&1)
  # shellcheck disable=SC2086
  emcc $WH_WEB_LIB_CFLAGS $WH_WEB_SQLITE_DEFS -c "$b/sqlite3.c" -o "$b/sqlite3.o" >>"$b.log" 2>&1
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}

# wh_web_deps -> prints the prefix with include/ and lib/ for the web build. Built once per set of
# versions and flags; later calls only check the stamp.
wh_web_deps() {
  command -v emcc >/dev/null || {
    wh_web_log "emcc is missing (install the emscripten package)"
    return 1
  }
  mkdir -p "$WH_WEB_CACHE"
  local d=$WH_WEB_CACHE/apt
  if [ ! -f "$d/updated" ] || [ -n "$(find "$d/updated" -mmin +1440 2>/dev/null)" ]; then
    wh_web_source_list
    if wh_web_apt update -qq >/dev/null 2>"$d/update.log"; then
      touch "$d/updated"
    elif [ ! -f "$d/updated" ]; then
      cat "$d/update.log" >&2
      wh_web_log "could not read the Debian source index"
      return 1
    fi
  fi
  local bullet sdl sqlite
  bullet=$(wh_web_fetch bullet) && sdl=$(wh_web_fetch libsdl2) && sqlite=$(wh_web_fetch sqlite3) || return 1
  local key
  key=$(printf '%s\n' "$(emcc --version | head -n1)" "$bullet" "$sdl" "$sqlite" "$WH_WEB_LIB_CFLAGS" \
    "$WH_WEB_SQLITE_DEFS" "$(declare -f wh_web_build_bullet wh_web_build_sdl2 wh_web_build_sqlite)" |
    sha256sum | cut -c1-16)
  local prefix=$WH_WEB_CACHE/prefix-$key
  if [ ! -f "$prefix/.complete" ]; then
    wh_web_log "building SDL2, Bullet and SQLite for the web into $prefix (once; SDL2's configure takes a while)"
    rm -rf "$prefix" "$WH_WEB_CACHE/work"
    mkdir -p "$WH_WEB_CACHE/work" "$prefix/include"
    local pids=() p
    wh_web_build_bullet "$bullet" "$prefix" & pids+=($!)
    wh_web_build_sqlite "$sqlite" "$prefix" & pids+=($!)
    wh_web_build_sdl2 "$sdl" "$prefix" & pids+=($!)
    local failed=0
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
    if [ $failed -ne 0 ]; then
      wh_web_log "a library failed to build; logs: $WH_WEB_CACHE/work/*.log"
      return 1
    fi
    rm -rf "$WH_WEB_CACHE/work"/{bullet,sdl2,sqlite}
    touch "$prefix/.complete"
  fi
  # Header-only libraries come from this machine's Debian packages, as on the desktop.
  local h
  mkdir -p "$prefix/hdr"
  for h in nlohmann glm tweeny CLI stb tiny_gltf.h; do
    [ -e "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$prefix/hdr/$h"
  done
  echo "$prefix"
}

# wh_web_build DIR [TARGET...] -> configures and builds the page (whiskers.js, .wasm, .data under
# their hashed names, the manifest, the icons and the service worker) into DIR, or the targets named
# (whiskers_node: the same program for node's headless runs).
# -O2 rather than -O3: the frame's time is in the drawing, and the link takes about 40% less time.
# The icons are drawn by the native program, so that one target of the native build (build/, or
# $WH_NATIVE_BUILD) is built first.
wh_web_build() {
  local dir=$1 prefix meshopt native=${WH_NATIVE_BUILD:-build}
  shift
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=(whiskers_page)
  prefix=$(wh_web_deps) || return 1
  # The mesh simplifier is a handful of sources, compiled inside the build folder rather than kept in
  # the prefix (whose key would otherwise change and rebuild every library).
  meshopt=$(wh_web_fetch meshoptimizer) || return 1
  [ -f "$native/build.ninja" ] || cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$native" --target whiskers
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DWH_WEB_PREFIX="$prefix" -DWH_MESHOPT_SOURCE="$meshopt" -DWH_NATIVE_WHISKERS="$(cd "$native" && pwd)/whiskers" >/dev/null
  cmake --build "$dir" --target "${targets[@]}"
}
