#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server on loopback and stops it afterwards.
# The command sees VANTORY_TEST_PG_HOST and VANTORY_TEST_PG_PORT. Without PostgreSQL the
# command still runs, and the tests that need the server report themselves as skipped.
set -u

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
    echo "PostgreSQL is not installed: the tests on PostgreSQL will be skipped."
    exec "$@"
fi

dir=$(mktemp -d /tmp/vantory-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    as_owner=(runuser -u postgres --)
fi

cleanup() {
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
    rm -rf "$dir"
}
trap cleanup EXIT

if ! "${as_owner[@]}" "$pgbin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    echo "initdb failed; the tests on PostgreSQL will be skipped:"
    cat "$dir/initdb.log"
    "$@"
    exit $?
fi

started=
for attempt in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 30000 ))
    if "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start >/dev/null; then
        started=1
        break
    fi
done
if [ -z "$started" ]; then
    echo "The PostgreSQL test server did not start; the tests on PostgreSQL will be skipped:"
    tail -n 20 "$dir/server.log" 2>/dev/null
    "$@"
    exit $?
fi

echo "PostgreSQL test server on 127.0.0.1:$port"
VANTORY_TEST_PG_HOST=127.0.0.1 VANTORY_TEST_PG_PORT=$port "$@"
