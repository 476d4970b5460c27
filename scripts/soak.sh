#!/usr/bin/env bash
# Runs est-soak against a throwaway PostgreSQL (or the one EST_TEST_PG_URL names).
set -euo pipefail
BUILD=${1:-build}
shift || true
cd "$(dirname "$0")/.."
if [ -z "${EST_TEST_PG_URL:-}" ]; then
  source scripts/test-databases.sh
  start_test_databases
  trap stop_test_databases EXIT
fi
"$BUILD/bench/soak/est-soak" "$@"
