#!/usr/bin/env bash
# Retakes the pictures of the operator's guide (docs/guia-do-operador.md):
# builds the guide's driver, runs it on a private Xvfb display so the real
# screens are drawn by the window system, and writes docs/img/*.png
# (optimised with optipng when it is installed).
#
#   scripts/guide-shots.sh [BUILD_DIR]
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
OUT="$PWD/docs/img"
mkdir -p "$OUT"

scripts/build-targets.sh "$BUILD" guide_shots Pkg_Est12000 est-appserver
DRIVER="$BUILD/tests/guide/guide_shots"

XVFB_PID=""
WM_PID=""
cleanup() {
    if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A display number nobody uses.
DISPLAY_NO=""
for n in $(seq 90 130); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY_NO=$n; break; fi
done
[ -n "$DISPLAY_NO" ] || { echo "guide-shots: nenhum display livre" >&2; exit 1; }
Xvfb ":$DISPLAY_NO" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] && break; sleep 0.1; done
# The screens wait for their windows to become active, which takes a window
# manager (Debian's openbox, or any that the session has).
WM=""
for wm in openbox matchbox-window-manager evilwm; do command -v "$wm" >/dev/null && { WM=$wm; break; }; done
[ -n "$WM" ] || { echo "guide-shots: instale um gerenciador de janelas (apt-get install openbox)" >&2; exit 1; }
DISPLAY=":$DISPLAY_NO" "$WM" >/dev/null 2>&1 &
WM_PID=$!
sleep 1

DISPLAY=":$DISPLAY_NO" QT_QPA_PLATFORM=xcb EST_GUIDE_DIR="$OUT" "$DRIVER"
if command -v optipng >/dev/null; then
    optipng -quiet -o2 "$OUT"/*.png
fi
echo "guide-shots: $(ls "$OUT"/*.png | wc -l) imagens em $OUT"
