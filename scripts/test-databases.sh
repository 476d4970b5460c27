#!/usr/bin/env bash
# Throwaway PostgreSQL and Firebird servers for the database test suites.
#
# Sourced by scripts/test.sh:
#   source scripts/test-databases.sh; start_test_databases; trap stop_test_databases EXIT
# or run by hand (prints the variables to export, then stop with the same dir):
#   eval "$(scripts/test-databases.sh start)"
#   ...
#   scripts/test-databases.sh stop
#
# Each server lives in its own temporary folder, listens on 127.0.0.1 on a free
# port, runs as an unprivileged user when started by root, and is removed by
# stop_test_databases. Exports, for the servers that started:
#   EST_TEST_PG_URL      postgresql://est@127.0.0.1:PORT/est
#   EST_TEST_PG_PASSWORD random per run (the cluster asks for it, even on loopback)
#   EST_TEST_FB_URL      firebird://SYSDBA@127.0.0.1:PORT/PATH
#   EST_TEST_FB_PASSWORD random per run
#   EST_TEST_DB_DIR      the folder that holds both
# A server that cannot start here is reported and its variables stay unset;
# when CI is set that is an error.

_est_db_log() { echo "test-databases: $*" >&2; }

_est_db_random() { od -An -N12 -tx1 /dev/urandom | tr -d ' \n'; }

# A TCP port nothing listens on yet, on the loopback.
_est_db_free_port() {
    local port tries=0
    while [ $tries -lt 200 ]; do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
        tries=$((tries + 1))
    done
    return 1
}

_est_db_wait_port() {
    local port=$1 i
    for i in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Runs a command as the unprivileged user the servers use when we are root.
_est_db_as() {
    local user=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- "$@")
    else
        (cd / && exec "$@")
    fi
}

_est_pg_start() {
    local bindir user dir port password
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || ! command -v psql >/dev/null; then
        _est_db_log "PostgreSQL: server binaries not installed"
        return 1
    fi
    user=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
        if ! id postgres >/dev/null 2>&1; then
            _est_db_log "PostgreSQL: running as root and there is no 'postgres' user"
            return 1
        fi
        user=postgres
    fi
    dir="$EST_TEST_DB_DIR/pg"
    mkdir -p "$dir"
    password=$(_est_db_random)
    (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
    [ "$(id -u)" -eq 0 ] && chown -R "$user" "$dir"
    if ! _est_db_as "$user" "$bindir/initdb" -D "$dir/data" -U est --pwfile="$dir/pwfile" \
        --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
        rm -f "$dir/pwfile"
        _est_db_log "PostgreSQL: initdb failed: $(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')"
        return 1
    fi
    rm -f "$dir/pwfile"
    if ! port=$(_est_db_free_port); then
        _est_db_log "PostgreSQL: no free port"
        return 1
    fi
    # A throwaway cluster: durability settings off, room for parallel tests.
    if ! _est_db_as "$user" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        start >/dev/null 2>&1; then
        _est_db_log "PostgreSQL: server did not start: $(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')"
        return 1
    fi
    echo "$user" >"$EST_TEST_DB_DIR/pg.user"
    echo "$bindir" >"$EST_TEST_DB_DIR/pg.bindir"
    if ! PGPASSWORD="$password" psql -X -q -h 127.0.0.1 -p "$port" -U est -d postgres \
        -c "CREATE DATABASE est" >"$dir/createdb.log" 2>&1; then
        _est_db_log "PostgreSQL: could not create the database: $(cat "$dir/createdb.log")"
        return 1
    fi
    export EST_TEST_PG_URL="postgresql://est@127.0.0.1:$port/est"
    export EST_TEST_PG_PASSWORD="$password"
    _est_db_log "PostgreSQL on 127.0.0.1:$port"
}

_est_pg_stop() {
    local dir="$EST_TEST_DB_DIR/pg" user bindir
    [ -f "$EST_TEST_DB_DIR/pg.user" ] || return 0
    user=$(cat "$EST_TEST_DB_DIR/pg.user")
    bindir=$(cat "$EST_TEST_DB_DIR/pg.bindir")
    _est_db_as "$user" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    rm -f "$EST_TEST_DB_DIR/pg.user"
}

_est_fb_start() {
    local root=/usr/lib/x86_64-linux-gnu/firebird/3.0 user dir port password pid
    if [ ! -x /usr/sbin/firebird ] || [ ! -d "$root/plugins" ] || ! command -v isql-fb >/dev/null; then
        _est_db_log "Firebird: server or isql-fb not installed"
        return 1
    fi
    user=$(id -un)
    [ "$(id -u)" -eq 0 ] && user=nobody
    dir="$EST_TEST_DB_DIR/fb"
    mkdir -p "$dir/lock" "$dir/data"
    # A private instance: its own copy of the engine files, configuration,
    # security database and lock folder, so it never meets the system's.
    cp -rL "$root/firebird.msg" "$root/intl" "$root/plugins" "$root/UDF" "$root/plugins.conf" "$dir/" 2>/dev/null
    if ! port=$(_est_db_free_port); then
        _est_db_log "Firebird: no free port"
        return 1
    fi
    cat >"$dir/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
ServerMode = Super
EOF
    password=$(_est_db_random)
    # The SYSDBA password goes into a new security database through the
    # embedded engine, on standard input only.
    if ! printf "CREATE DATABASE '%s/security3.fdb';\nCOMMIT;\nCREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" \
        "$dir" "$password" | FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA >"$dir/security.log" 2>&1 ||
        [ -s "$dir/security.log" ]; then
        _est_db_log "Firebird: could not set up the security database: $(cat "$dir/security.log")"
        return 1
    fi
    [ "$(id -u)" -eq 0 ] && chown -R "$user" "$dir"
    # Started directly (not through a function) so that $! is the server itself.
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" exec setpriv --reuid=nobody --regid="$(id -g nobody)" \
            --clear-groups -- /usr/sbin/firebird) >"$dir/server.log" 2>&1 &
    else
        (cd / && FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" exec /usr/sbin/firebird) >"$dir/server.log" 2>&1 &
    fi
    pid=$!
    echo "$pid" >"$EST_TEST_DB_DIR/fb.pid"
    if ! _est_db_wait_port "$port"; then
        _est_db_log "Firebird: server did not start: $(cat "$dir/server.log")"
        return 1
    fi
    if ! printf "CREATE DATABASE '127.0.0.1/%s:%s/data/est.fdb' USER SYSDBA PASSWORD '%s' DEFAULT CHARACTER SET UTF8;\n" \
        "$port" "$dir" "$password" | isql-fb -q >"$dir/createdb.log" 2>&1 || [ -s "$dir/createdb.log" ]; then
        _est_db_log "Firebird: could not create the database: $(cat "$dir/createdb.log")"
        return 1
    fi
    export EST_TEST_FB_URL="firebird://SYSDBA@127.0.0.1:$port/$dir/data/est.fdb"
    export EST_TEST_FB_PASSWORD="$password"
    _est_db_log "Firebird on 127.0.0.1:$port"
}

_est_fb_stop() {
    local pid i
    [ -f "$EST_TEST_DB_DIR/fb.pid" ] || return 0
    pid=$(cat "$EST_TEST_DB_DIR/fb.pid")
    if kill "$pid" 2>/dev/null; then
        for i in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$EST_TEST_DB_DIR/fb.pid"
}

start_test_databases() {
    local failed=0
    unset EST_TEST_PG_URL EST_TEST_PG_PASSWORD EST_TEST_FB_URL EST_TEST_FB_PASSWORD
    EST_TEST_DB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/est-testdb.XXXXXX")
    export EST_TEST_DB_DIR
    # The servers' users must reach their folders below it.
    chmod 755 "$EST_TEST_DB_DIR"
    if ! _est_pg_start; then
        failed=1
        _est_pg_stop
        unset EST_TEST_PG_URL EST_TEST_PG_PASSWORD
    fi
    if ! _est_fb_start; then
        failed=1
        _est_fb_stop
        unset EST_TEST_FB_URL EST_TEST_FB_PASSWORD
    fi
    if [ $failed -ne 0 ]; then
        if [ -n "${CI:-}" ]; then
            _est_db_log "a database server could not be started and CI is set"
            # The caller sets its trap only after a successful start.
            stop_test_databases
            return 1
        fi
        _est_db_log "the suites of the missing engines will be skipped"
    fi
    return 0
}

stop_test_databases() {
    [ -n "${EST_TEST_DB_DIR:-}" ] && [ -d "$EST_TEST_DB_DIR" ] || return 0
    _est_pg_stop
    _est_fb_stop
    rm -rf "$EST_TEST_DB_DIR"
    unset EST_TEST_DB_DIR
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case "${1:-}" in
    start)
        start_test_databases >&2 || exit 1
        for v in EST_TEST_DB_DIR EST_TEST_PG_URL EST_TEST_PG_PASSWORD EST_TEST_FB_URL EST_TEST_FB_PASSWORD; do
            [ -n "${!v:-}" ] && printf 'export %s=%q\n' "$v" "${!v}"
        done
        ;;
    stop)
        stop_test_databases
        ;;
    *)
        echo "usage: $0 start|stop   (stop needs EST_TEST_DB_DIR from start)" >&2
        exit 2
        ;;
    esac
fi
