#!/usr/bin/env bash
# The main job: what exists so far is built; later pieces start from here.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
if [ -x scripts/embedded.sh ]; then
  exec scripts/embedded.sh "$BUILD"
fi
echo "Built in $BUILD. The host shell is not part of the build yet."
