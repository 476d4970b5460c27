#!/usr/bin/env bash
# Builds the .deb packages from the build tree, unpacks them into a scratch
# root (dpkg -x) and checks what they hold; then starts the unpacked server
# over a new SQLite database and stops it with SIGTERM.
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$WORK" && cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1) \
  || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
server_deb=$(ls "$WORK"/out/est11000-server_*.deb)
client_deb=$(ls "$WORK"/out/est11000-client_*.deb)
common_deb=$(ls "$WORK"/out/est11000-common_*.deb)

ROOT=$WORK/root
dpkg -x "$server_deb" "$ROOT"
dpkg -x "$client_deb" "$ROOT"
dpkg -x "$common_deb" "$ROOT"

for f in usr/bin/est-appserver usr/lib/systemd/system/est-appserver.service etc/default/est-appserver \
         usr/bin/est-host usr/share/applications/est11000.desktop; do
  [ -e "$ROOT/$f" ] || fail "missing $f"
done
libdir=$(dirname "$(readlink -f "$ROOT/usr/bin/est-host")")
case "$libdir" in "$ROOT"/usr/lib*) ;; *) fail "est-host links outside the package: $libdir" ;; esac
for f in est-host libPkg_Est11000.so libPkg_Est12000.so libest_data.so libest_net.so libest_db.so; do
  [ -e "$libdir/$f" ] || fail "missing $f beside the host"
done

# Settings that may carry credentials are root's only; the default listens on loopback.
[ "$(stat -c %a "$ROOT/etc/default/est-appserver")" = 600 ] || fail "settings readable by others"
grep -qx 'EST_LISTEN=127.0.0.1:[0-9]*' "$ROOT/etc/default/est-appserver" || fail "default not on loopback"
# Whole listings first: grep -q would end the pipe early.
dpkg-deb -f "$server_deb" Depends >"$WORK/depends"
grep -q libqt6 "$WORK/depends" || fail "server package without Qt dependency"
grep -q est11000-common "$WORK/depends" || fail "server package without the common libraries"
# Nothing of the build tree may be needed at run time.
for bin in "$ROOT/usr/bin/est-appserver" "$libdir/est-host" "$libdir/libPkg_Est11000.so" "$libdir/libPkg_Est12000.so"; do
  ldd "$bin" >"$WORK/ldd"
  if grep -q -e "$BUILD" -e "not found" "$WORK/ldd"; then cat "$WORK/ldd" >&2; fail "$(basename "$bin") needs the build tree"; fi
done
dpkg-deb -e "$server_deb" "$WORK/control"
[ -x "$WORK/control/postinst" ] || fail "server package without postinst"
grep -q 'useradd --system' "$WORK/control/postinst" || fail "postinst does not create the service user"
grep -qx /etc/default/est-appserver "$WORK/control/conffiles" || fail "settings not kept on upgrade"
grep -q '^Exec=est-host ' "$ROOT/usr/share/applications/est11000.desktop" || fail "desktop entry Exec"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT/usr/share/applications/est11000.desktop"
fi
grep -q '^ExecStart=/usr/bin/est-appserver --listen ${EST_LISTEN} --db ${EST_DB_URL}' \
  "$ROOT/usr/lib/systemd/system/est-appserver.service" || fail "unit ExecStart"

# Start the unpacked server as the unit would, with the default's options.
set -a; source "$ROOT/etc/default/est-appserver"; set +a
"$ROOT/usr/bin/est-appserver" --listen 127.0.0.1:0 --db "sqlite:$WORK/estoque.db" $EST_SERVER_OPTIONS \
  --demo-date 2026-12-01 >"$WORK/server.out" 2>"$WORK/server.err" &
SERVER_PID=$!
for _ in $(seq 1 100); do
  grep -q '^LISTENING ' "$WORK/server.out" && break
  kill -0 "$SERVER_PID" 2>/dev/null || { cat "$WORK/server.err" >&2; fail "server ended"; }
  sleep 0.1
done
port=$(sed -n 's/^LISTENING //p' "$WORK/server.out")
[ -n "$port" ] || fail "server did not listen"
# A connection is taken on the announced port.
exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "no connection on $port"
exec 3>&-
kill -TERM "$SERVER_PID"
wait "$SERVER_PID" || fail "server did not end cleanly"
SERVER_PID=
echo "packages ok: $(basename "$server_deb") $(basename "$client_deb") $(basename "$common_deb")"
