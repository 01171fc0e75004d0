#!/usr/bin/env bash
# The README's pictures of the phone view: builds the web version, runs the browser test on the phone's
# screen (844x390 at 2x) and keeps what it saw as docs/web-*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/web.sh
wh_web_install_missing
wh_web_build build-web
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
wh_web_browser_test build-web --shots "$shots"
for pair in splash:splash menu:menu level1:level1-objectives level1-walked:level1-stick level1-coin:level1-coin \
  offline-level1:offline-level1; do
  cp "$shots/${pair%%:*}.png" "docs/web-${pair#*:}.png"
  echo "docs/web-${pair#*:}.png"
done
# The app's icon as the web build drew it.
cp build-web/icon-192.png docs/web-icon.png
echo docs/web-icon.png
