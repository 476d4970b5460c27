#!/usr/bin/env bash
# Builds the given targets of BUILD_DIR, configuring it first when needed, and
# shows a one-line progress instead of the build tool's output. The whole
# output goes to BUILD_DIR/build.log; its end is shown when the build fails.
#
#   scripts/build-targets.sh BUILD_DIR TARGET...
set -euo pipefail

BUILD=$1
shift
cd "$(dirname "$0")/.."
mkdir -p "$BUILD"
LOG="$BUILD/build.log"
: >"$LOG"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    echo "Configurando a construção em $BUILD..."
fi
if ! cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$LOG" 2>&1; then
    echo "A configuração falhou; o fim de $LOG:" >&2
    tail -n 20 "$LOG" >&2
    exit 1
fi

# Make's own lines ("Entering directory") say nothing to the person waiting.
quiet=()
if grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$BUILD/CMakeCache.txt"; then
    quiet=(-- --no-print-directory)
fi

status=0
if [ -t 1 ]; then
    # The percentage cmake prints, rewritten on one line.
    set +e
    cmake --build "$BUILD" -j "$(nproc)" --target "$@" "${quiet[@]}" 2>&1 | tee -a "$LOG" |
        while IFS= read -r line; do
            if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
                printf '\r  %3s%%' "${BASH_REMATCH[1]}"
            fi
        done
    status=${PIPESTATUS[0]}
    set -e
    printf '\r       \r'
else
    cmake --build "$BUILD" -j "$(nproc)" --target "$@" "${quiet[@]}" >>"$LOG" 2>&1 || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "A construção falhou; o fim de $LOG:" >&2
    grep -E "error|Error" "$LOG" | tail -n 20 >&2 || tail -n 20 "$LOG" >&2
    exit "$status"
fi
