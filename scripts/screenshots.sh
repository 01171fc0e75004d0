#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ with `whiskers screenshot` (no display needed).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default build/; run ./play or ./test once first)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build}/whiskers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo '{"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]}' >"$tmp/ok.json"
echo '{"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AnimalsButton"}]}' >"$tmp/cats.json"
echo '{"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AdventureButton"},
  {"frame": 200, "tapOn": "LevelModeButton"}]}' >"$tmp/levels.json"
shot() {
  local out=$1
  shift
  "$exe" screenshot --prefs "$tmp/prefs-$out.db" --out "docs/$out.png" "$@" 2>/dev/null | grep "^wrote"
}
shot level-objectives --scene ENVIORMENT1 --frames 2
shot level-playing --scene ENVIORMENT1 --frames 40 --input "$tmp/ok.json"
shot free-roam --scene FreeENVIORMENT1 --frames 40 --input "$tmp/ok.json"
shot main-menu --scene MainMenu --frames 30
shot wardrobe --scene MainMenu --frames 200 --input "$tmp/cats.json"
shot level-selection --scene MainMenu --frames 300 --input "$tmp/levels.json"
