#!/usr/bin/env bash
# `make run`: builds what the demo runs (the application server, the host and
# the stock-entry package) and starts them over the demo database.
set -euo pipefail
BUILD=${1:-build}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."

if [ -x "$BUILD/src/host/est-host" ]; then
    echo "Atualizando o servidor, o host e o módulo..."
else
    echo "Construindo o servidor de aplicação, o host e o módulo (a primeira vez leva alguns minutos)..."
fi
scripts/build-targets.sh "$BUILD" est-appserver est-host Pkg_Est11000

# The host opens the stock-entry maintenance screen at start.
exec scripts/embedded.sh "$BUILD" --open EST11000 "$@"
