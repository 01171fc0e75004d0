#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs each for a bounded time,
# seeded with the shipped files. Usage: scripts/fuzz.sh [SECONDS_PER_TARGET (default 5)] [TARGET...]
# An input that crashes a target is kept in build-fuzz/found/ and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene_fuzz prefab_fuzz input_fuzz store_fuzz session_fuzz gltf_fuzz)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DWH_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/scene_fuzz "$seeds"/prefab_fuzz "$seeds"/input_fuzz "$seeds"/store_fuzz "$seeds"/session_fuzz "$seeds"/gltf_fuzz \
  build-fuzz/found
cp assets/scenes/*.json "$seeds"/scene_fuzz/
cp assets/prefabs/*.json "$seeds"/prefab_fuzz/
cp tests/fuzz_seeds/input/*.json "$seeds"/input_fuzz/
cp tests/fuzz_seeds/store/* "$seeds"/store_fuzz/
cp tests/fuzz_seeds/session/*.session "$seeds"/session_fuzz/
cp assets/models/*.gltf "$seeds"/gltf_fuzz/

status=0
passed=0
failed=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/$t.log
  if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/found/$t-" "$corpus" "$seeds/$t" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $t: ${runs} inputs in ${seconds}s, no fault"
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    echo "fuzz $t: FAULT (input kept in build-fuzz/found/, log $log)"
    grep -m 20 -E 'ERROR|SUMMARY|#[0-9]+ 0x' "$log" || tail -n 30 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
