# Shared by ./play and ./test: install the Debian packages that are missing, then configure and build.
# shellcheck shell=bash

WH_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsdl2-dev libglm-dev libtweeny-dev libsqlite3-dev nlohmann-json3-dev
  libstb-dev libcli11-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core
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
