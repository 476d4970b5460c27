#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (their own small build of the
# decoders) and runs each for SECONDS (default 300), starting from the seed
# corpus in fuzz/corpus. Prints one FUZZ line per target; fails on a find,
# leaving the crashing input in $BUILD/artifacts.
set -euo pipefail
SECONDS_EACH=${1:-300}
BUILD=${2:-build-fuzz}
cd "$(dirname "$0")/.."
CXX_FUZZ=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++)}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S fuzz -B "$BUILD" -DCMAKE_CXX_COMPILER="$CXX_FUZZ" "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
mkdir -p "$BUILD/artifacts"
status=0
for target in frame_reader wire_request wire_answer packet json_scan; do
  work="$BUILD/corpus/$target"
  mkdir -p "$work"
  log="$BUILD/$target.log"
  # New inputs go to the work folder; the seeds in the repository stay as they are.
  if "$BUILD/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target-" >"$log" 2>&1; then
    result=ok
  else
    result=FOUND
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(ls "$work" | wc -l)
  echo "FUZZ $target execs ${execs:-0} corpus $units result $result"
  if [ "$result" != ok ]; then grep -E 'ERROR|SUMMARY|artifact' "$log" | head -5; fi
done
exit $status
