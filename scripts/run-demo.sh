#!/usr/bin/env bash
# The main job: what exists so far is built; later pieces start from here.
set -euo pipefail
BUILD=${1:-build}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
if [ -x scripts/embedded.sh ]; then
  # The host opens the stock-entry maintenance screen at start.
  exec scripts/embedded.sh "$BUILD" --open EST11000 "$@"
fi
echo "Built in $BUILD. The host shell is not part of the build yet."
