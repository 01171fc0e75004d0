#!/usr/bin/env bash
# Installs what the web build needs (Debian's emscripten and the tools to unpack and build source
# packages), then builds SDL2, Bullet and SQLite for the web from Debian's source packages into the
# cache (${XDG_CACHE_HOME:-~/.cache}/whiskers-web) and prints the folder. A second run only checks.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/web.sh
wh_web_install_missing
wh_web_deps
