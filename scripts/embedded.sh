#!/usr/bin/env bash
# The embedded default: an application server on a free loopback port over a
# SQLite database in the user's data folder (created with demo data on first
# run), then the host shell against it. The server stops when the host exits.
#
#   scripts/embedded.sh BUILD_DIR [host arguments...]
#
# Without a built host the server keeps running until Ctrl+C.
set -euo pipefail

BUILD=${1:-build}
[ $# -gt 0 ] && shift
BUILD=$(cd "$BUILD" && pwd)
SERVER="$BUILD/src/appserver/est-appserver"
HOST="$BUILD/src/host/est-host"
if [ ! -x "$SERVER" ]; then
    echo "embedded: est-appserver não foi construído em $BUILD" >&2
    exit 1
fi

DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/est11000"
mkdir -p "$DATA_DIR"
DB="$DATA_DIR/demo.db"
LOG="$DATA_DIR/appserver.log"
OUT=$(mktemp "${TMPDIR:-/tmp}/est-appserver.XXXXXX")

# Qt wants a private runtime folder; a session without one (a root shell, a
# container) gets one for this run.
OWN_RUNTIME_DIR=""
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    OWN_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/est-runtime.XXXXXX")
    chmod 700 "$OWN_RUNTIME_DIR"
    export XDG_RUNTIME_DIR="$OWN_RUNTIME_DIR"
fi

SERVER_PID=""
stop_server() {
    if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
        kill -TERM "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    SERVER_PID=""
    rm -f "$OUT"
    if [ -n "$OWN_RUNTIME_DIR" ]; then rm -rf "$OWN_RUNTIME_DIR"; fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -f "$DB" ]; then
    echo "Iniciando o servidor de aplicação sobre $DB..."
else
    echo "Iniciando o servidor de aplicação e criando o banco de demonstração em $DB..."
fi
# Port 0: the server binds a free port and announces it on stdout.
"$SERVER" --listen 127.0.0.1:0 --db "sqlite:$DB" --init-demo >"$OUT" 2>>"$LOG" &
SERVER_PID=$!

PORT=""
for _ in $(seq 1 600); do
    PORT=$(sed -n 's/^LISTENING \([0-9][0-9]*\)$/\1/p' "$OUT" | head -n 1)
    [ -n "$PORT" ] && break
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
        echo "embedded: o servidor de aplicação não iniciou; veja $LOG" >&2
        tail -n 5 "$LOG" >&2 || true
        exit 1
    fi
    sleep 0.1
done
if [ -z "$PORT" ]; then
    echo "embedded: o servidor de aplicação não respondeu a tempo; veja $LOG" >&2
    exit 1
fi
# Bound is not yet accepting on every system: wait until a connection goes through.
for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then break; fi
    sleep 0.1
done
echo "Servidor de aplicação em 127.0.0.1:$PORT (registro em $LOG)."

if [ -x "$HOST" ]; then
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
        echo "embedded: não há tela (DISPLAY); rode numa sessão gráfica ou com xvfb-run." >&2
        exit 1
    fi
    echo "Abrindo o host (feche a janela para encerrar)..."
    status=0
    "$HOST" --server "127.0.0.1:$PORT" --db "sqlite:$DB" "$@" || status=$?
    exit $status
fi
echo "embedded: o host (est-host) ainda não foi construído; Ctrl+C encerra o servidor."
wait "$SERVER_PID" || true
