#!/usr/bin/env bash
# Runs every test headless. Starts throwaway PostgreSQL and Firebird servers
# for the database suites when this machine can run them (CI must).
set -euo pipefail
BUILD=${1:-build}
shift || true # the rest goes to ctest
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# In a sanitizer build the first undefined behaviour fails its test.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

if [ -x scripts/test-databases.sh ]; then
  # Exports EST_TEST_PG_URL / EST_TEST_FB_URL for the servers it started and
  # stops them when this shell exits.
  source scripts/test-databases.sh
  start_test_databases
  trap stop_test_databases EXIT
fi

ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600 "$@"
