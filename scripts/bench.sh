#!/usr/bin/env bash
# Runs every benchmark program (est-bench-*) and prints their BENCH lines.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
status=0
for b in $(find "$BUILD/bench" -maxdepth 3 -type f -name 'est-bench-*' -perm -u+x | sort); do
  "$b" || status=1
done
exit $status
