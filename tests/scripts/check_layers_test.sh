#!/usr/bin/env bash
# The layer check on small made-up trees: a sound one passes, and each kind of fault fails it, named.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# tree NAME FILE=LINE...: a tree with a build list of two scenes and those files.
tree() {
    local dir=$tmp/$1
    shift
    mkdir -p "$dir/assets/scenes" "$dir/platform/core" "$dir/game" "$dir/app" "$dir/tests" "$dir/bench" "$dir/fuzz" "$dir/tools"
    echo '{ "scenes": ["Splash", "MainMenu"] }' >"$dir/assets/scenes/build.json"
    echo '#pragma once' >"$dir/platform/core/core.h"
    local spec
    for spec in "$@"; do
        mkdir -p "$dir/$(dirname "${spec%%=*}")"
        printf '%s\n' "${spec#*=}" >>"$dir/${spec%%=*}"
    done
    echo "$dir"
}

failed=0
expect() { # expect pass|fail WHAT DIR [PATTERN]
    local want=$1 what=$2 dir=$3 pattern=${4:-}
    local out status=0
    out=$("$check" "$dir" 2>&1) || status=$?
    if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]] ||
        [[ -n $pattern && $out != *"$pattern"* ]]; then
        echo "FAIL: $what (exit $status)"
        echo "$out"
        failed=1
    else
        echo "ok: $what"
    fi
}

expect pass "a tree whose includes run down" "$(tree sound \
    'platform/ui/ui.cpp=#include "platform/input/input.h"' \
    'platform/input/detail/state.h=#pragma once' \
    'platform/input/input.cpp=#include "platform/input/detail/state.h"' \
    'tests/platform/input/input_test.cpp=#include "platform/input/detail/state.h"' \
    'game/play/Hud.cpp=#include "platform/ui/ui.h"' \
    'platform/app/runner.cpp=// loads "Splash" first' \
    'bench/b.cpp=#include "tests/support/log_lines.h"')"
expect fail "the engine includes the game" "$(tree up 'platform/render/r.cpp=#include "game/art/art.h"')" \
    "the engine never includes the game"
expect fail "input includes ui" "$(tree sideways 'platform/input/input.cpp=#include "platform/ui/ui.h"')" \
    "platform/input may not include platform/ui"
expect fail "a private header used from another room" \
    "$(tree private 'platform/ui/ui.cpp=#include "platform/input/detail/state.h"')" "private to platform/input"
expect fail "a game script includes a private header" \
    "$(tree private2 'game/play/Hud.cpp=#include "platform/render/gles3/detail/pass.h"')" "private to platform/render"
expect fail "a scene name in the engine's code" "$(tree scene 'platform/app/runner.cpp=load("MainMenu");')" \
    'names the scene "MainMenu"'
expect fail "a room the table does not know" "$(tree unknown 'platform/newroom/x.cpp=#include "platform/core/core.h"')" \
    "not in the layer table"
expect fail "shared play code reaches into a mode" \
    "$(tree modes 'game/play/Hud.cpp=#include "game/level/Gamemanager.h"')" "knows neither"
expect fail "a benchmark includes a test's header" "$(tree bench 'bench/b.cpp=#include "tests/game/GameTest.h"')" \
    "only tests/support/"
exit $failed
