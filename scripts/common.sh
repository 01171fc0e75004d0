# Shared by ./play and ./test: install the Debian packages that are missing, then configure and build.
# shellcheck shell=bash

WH_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsdl2-dev libglm-dev libtweeny-dev libsqlite3-dev nlohmann-json3-dev
  libstb-dev libtinygltf-dev libcli11-dev libmeshoptimizer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
)

wh_install_missing() {
  local missing=()
  local p
  for p in "${WH_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# wh_build DIR BUILD_TYPE [extra cmake args...] -- configures (once) and builds everything in DIR.
wh_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir"
}

# The model check's npm package (the glTF validator) into tests/models/node_modules (not in git), pinned
# with its checksum in tests/models/package-lock.json, which npm ci checks; no install script runs.
# Installed only when missing or when the lock file changed.
wh_models_node_modules() {
  local dir=tests/models stamp=tests/models/node_modules/.whiskers-lock want
  want=$(sha256sum <"$dir/package-lock.json" | cut -c1-64)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  command -v npm >/dev/null || {
    echo "models: npm is missing (install Debian's npm package)" >&2
    return 1
  }
  if ! (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "models: npm ci failed in $dir" >&2
    return 1
  fi
  echo "$want" >"$stamp"
}

# wh_validate_models [DIR]: the glTF validator over every model file (default assets/models/).
wh_validate_models() {
  wh_models_node_modules && node tests/models/validate.mjs "$@"
}
