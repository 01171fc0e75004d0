#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ with `whiskers screenshot` (no display needed). The menu is
# driven to each view by taps on its buttons, as a finger plays it; a tap that reaches anything but the
# button it aimed at stops the script, naming the picture.
# Usage: scripts/screenshots.sh [--check] [BUILD_DIR]   (default build/; run ./play or ./test once first)
#   --check draws them into a temporary folder instead and compares each with the one in docs/ as a
#   person would (picture_diff): it fails when a README picture no longer shows the game as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
build=${1:-build}
exe=$build/whiskers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out_dir=docs
if [ $check = 1 ]; then
    out_dir=$tmp/pictures
    mkdir -p "$out_dir"
fi

# A timeline of taps on named elements: "FRAME:Element FRAME:Element ...".
taps() {
    local events="" sep=""
    for t in "$@"; do
        events+="$sep{\"frame\": ${t%%:*}, \"tapOn\": \"${t#*:}\"}"
        sep=", "
    done
    echo "{\"events\": [$events]}"
}

# shot NAME FRAMES SCENE [TAP...]: the scene after FRAMES frames, with those taps, on a fresh store.
shot() {
    local out=$1 frames=$2 scene=$3
    shift 3
    taps "$@" >"$tmp/$out.json"
    "$exe" --verbose screenshot --scene "$scene" --frames "$frames" --input "$tmp/$out.json" \
        --prefs "$tmp/prefs-$out.db" --out "$out_dir/$out.png" >"$tmp/$out.log" 2>&1 || {
        cat "$tmp/$out.log" >&2
        exit 1
    }
    # "tap X,Y on Aimed -> Reached": every tap must reach what it aimed at.
    if grep '^tap .* on ' "$tmp/$out.log" | awk '{ if ($4 != $6) bad = 1 } END { exit !bad }'; then
        echo "$out_dir/$out.png: a tap missed its button:" >&2
        grep '^tap ' "$tmp/$out.log" >&2
        exit 1
    fi
    [ $check = 1 ] || grep '^wrote' "$tmp/$out.log"
}

# The camera takes a second (60 frames) to reach a viewpoint: each tap waits for it to arrive.
menu=(5:PlayButton)
shot splash 30 Splash
shot main-menu 30 MainMenu
shot settings 30 MainMenu 5:SettingsButton
shot character-view 100 MainMenu "${menu[@]}"
shot level-selection 300 MainMenu "${menu[@]}" 100:AdventureButton 200:LevelModeButton
# Level 1 of each place, started from the level selection (the loading screen stays up 6 s).
for env in 1 2; do
    level=("${menu[@]}" 100:AdventureButton 200:LevelModeButton "300:Env${env}Level1")
    if [ "$env" = 1 ]; then shot loading 480 MainMenu "${level[@]}"; fi
    shot "level$env-objectives" 940 MainMenu "${level[@]}"
    shot "level$env-playing" 1020 MainMenu "${level[@]}" 940:ObjectiveOkButton
    shot "free-roam$env" 40 "FreeENVIORMENT$env" 3:ObjectiveOkButton
done

# Wardrobe close-ups: every cat, owner, collar and glasses, browsed to with the right arrow.
closeups() {
    local prefix=$1 button=$2 arrow=$3 count=$4
    for ((i = 0; i < count; ++i)); do
        local steps=()
        for ((j = 1; j <= i; ++j)); do steps+=("$((170 + 10 * j)):$arrow"); done
        shot "$prefix-$((i + 1))" $((180 + 10 * i)) MainMenu "${menu[@]}" "100:$button" "${steps[@]}"
    done
}
closeups wardrobe-cat AnimalsButton CatRightButton 5
closeups wardrobe-collar CollerButton CollerRightButton 3
closeups wardrobe-glasses GlassesButton GlassesRightButton 3
closeups wardrobe-owner OwnerButton OwnerRightButton 3
shot wardrobe-flag 180 MainMenu "${menu[@]}" 100:FlagButton
for part in Hair Shirt Pent; do
    shot "wardrobe-${part,,}" 180 MainMenu "${menu[@]}" "100:${part}Button"
done

# The moments of a level a player waits for, and what stands in front of it.
level1=("${menu[@]}" 100:AdventureButton 200:LevelModeButton 300:Env1Level1 940:ObjectiveOkButton)
shot settings-over-pause 1040 MainMenu "${level1[@]}" 960:PauseButton 990:PauseSettingsButton
# A fresh install cannot pay for the second cat: the dialog that says so takes every tap.
shot dialog-no-coins 230 MainMenu "${menu[@]}" 100:AnimalsButton 180:CatRightButton 200:CatBuyButton
# The celebrations and the camera round the shed are drawn by their picture tests, which set the
# moment up in the running game (WH_SHOTS keeps their frames).
exe_dir=$(dirname "$exe")
WH_SHOTS=$tmp "$exe_dir/whiskers_tests" --gtest_filter='CelebrationScreenshot.*:BackYard/CameraScreenshot.*BesideTheShed*' \
    >"$tmp/pictures.log" 2>&1 || {
    cat "$tmp/pictures.log" >&2
    exit 1
}
cp "$tmp/celebration-objective.png" "$out_dir/celebration-objective.png"
cp "$tmp/celebration-level.png" "$out_dir/celebration-level.png"
cp "$tmp/BesideTheShed-72.png" "$out_dir/camera-beside-the-shed.png"
if [ $check = 0 ]; then
    echo "wrote docs/celebration-objective.png, docs/celebration-level.png, docs/camera-beside-the-shed.png"
    exit 0
fi
"$build/picture_diff" docs "$out_dir" >"$tmp/diff.log" || {
    cat "$tmp/diff.log"
    echo "The README pictures above no longer show the game as it draws now: look at why, and if the" >&2
    echo "change is meant, run scripts/screenshots.sh $build, look at each picture and commit them." >&2
    exit 1
}
tail -n 1 "$tmp/diff.log"
