#!/usr/bin/env bash
# Keeps the layers of the engine apart: fails on an include that runs up a layer (platform/ including
# game/, input including ui, ...), on a room's private header (<room>/detail/) included from outside
# the room, and on a scene name of the build list spelled in a string under platform/ (the engine must
# not know the game's scenes). Prints one line per fault; exits 1 if there is any.
# Usage: scripts/check-layers.sh [SOURCE_DIR]   (default: the repository this script is in)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# Each room of platform/ and the rooms it may include, besides itself. Anything not listed is an arrow
# the wrong way. Keep it in step with the layers the README's architecture section draws.
declare -A may=(
    [core]=""
    [scene_io]="core"
    [prefs]="core"
    [physics]="core"
    [anim]="core"
    [audio]="core scene_io"
    [render]="core anim"
    [input]="core render"
    [ui]="core render audio input"
    [indicator]="core render ui"
    [touch]="core render ui input"
    [ads]="core"
    [app]="core scene_io prefs physics anim audio render input ui indicator touch ads"
    # The browser's side of the store, the window and the page's probe: above the app, whose hooks it serves.
    [web]="core prefs render ui input touch app"
)

faults=0
fault() {
    echo "layers: $1" >&2
    faults=$((faults + 1))
}

room_of() { # platform/ROOM/... -> ROOM
    local p=${1#platform/}
    echo "${p%%/*}"
}

while IFS= read -r file; do
    while IFS=: read -r line inc; do
        target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$inc")
        case "$target" in
        game/*)
            [[ $file == platform/* ]] && fault "$file:$line includes $target: the engine never includes the game"
            # What both modes share knows neither mode.
            [[ $file == game/play/* && ( $target == game/level/* || $target == game/free/* ) ]] &&
                fault "$file:$line includes $target: game/play is shared by both modes and knows neither"
            ;;
        tests/*)
            # Benchmarks and fuzz targets share only the test support library.
            [[ ( $file == bench/* || $file == fuzz/* ) && $target != tests/support/* ]] &&
                fault "$file:$line includes $target: only tests/support/ is shared with benchmarks and fuzz targets"
            ;;
        platform/*)
            troom=$(room_of "$target")
            # A room's private headers are for the room itself (and its own tests).
            if [[ $target == platform/"$troom"/detail/* || $target == platform/"$troom"/*/detail/* ]]; then
                case "$file" in
                platform/"$troom"/* | tests/platform/"$troom"/*) ;;
                *) fault "$file:$line includes $target, private to platform/$troom" ;;
                esac
            fi
            # The pool and scene building are the engine's own business.
            if [[ $target == platform/core/engine_internal.h && $file != platform/* && $file != tests/platform/* ]]; then
                fault "$file:$line includes $target, which only platform/ may"
            fi
            if [[ $file == platform/* ]]; then
                froom=$(room_of "$file")
                if [[ $froom != "$troom" ]]; then
                    if [[ -z ${may[$froom]+set} ]]; then
                        fault "$file: platform/$froom is not in the layer table of scripts/check-layers.sh"
                    elif [[ " ${may[$froom]} " != *" $troom "* ]]; then
                        fault "$file:$line includes $target: platform/$froom may not include platform/$troom"
                    fi
                fi
            fi
            ;;
        esac
    done < <(grep -n '^[[:space:]]*#include "' "$file" | sed -E 's/^([0-9]+):[[:space:]]*/\1:/')
done < <(find platform game app tests bench fuzz tools -path '*/node_modules' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sort)

# Scene names of the build list, as strings in the engine's code (comments do not count).
scenes=$(grep -o '"[^"]*"' assets/scenes/build.json | tr -d '"' | grep -v '^scenes$')
while IFS= read -r file; do
    # Drop comments (whole-line ones and the tail after //), keep the line numbers.
    code=$(awk '{ sub(/^[[:space:]]*\*.*/, ""); sub(/\/\/.*/, ""); print NR ":" $0 }' "$file")
    for s in $scenes; do
        while IFS= read -r hit; do
            [[ -n $hit ]] && fault "$file:${hit%%:*} names the scene \"$s\": the game hands the engine its scene names"
        done < <(grep -F "\"$s\"" <<<"$code" || true)
    done
done < <(find platform -name '*.h' -o -name '*.cpp' | sort)

if [[ $faults -gt 0 ]]; then
    echo "layers: $faults fault(s)" >&2
    exit 1
fi
echo "layers: every include runs down a layer, no private header leaves its room, the engine names no scene"
