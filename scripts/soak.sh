#!/usr/bin/env bash
# The long run of the action-sequence checks: every test named ...ActionSequence..., each page and
# engine in a process of its own (SOAK_JOBS at once), with VANTORY_SEQUENCE_STEPS steps per page on
# one seed (SOAK_SEED). Run it through scripts/with-test-postgres.sh so that PostgreSQL is checked
# as well as SQLite. SOAK_FILTER (a gtest filter) narrows the tests. Each run's output is kept
# in $build/soak/<test>.log.
set -u
build=${1:-build}
export VANTORY_SEQUENCE_STEPS=${VANTORY_SEQUENCE_STEPS:-100000}
export VANTORY_SEQUENCE_SEED=${SOAK_SEED:-424242}
export QT_QPA_PLATFORM=offscreen
jobs=${SOAK_JOBS:-4}
filter=${SOAK_FILTER:-*ActionSequence*} # a gtest filter, to run some of them
logs="$build/soak"
mkdir -p "$logs"

cases=()
for test in $(find "$build" -name '*_tests' -type f -perm -u+x | sort); do
    while read -r name; do
        cases+=("$test $name")
    done < <("$test" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null |
             awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
done

run_one() {
    local test=$1 name=$2 log
    log="$3/$(echo "$name" | tr '/' '_').log"
    local start=$SECONDS
    if "$test" --gtest_filter="$name" >"$log" 2>&1; then
        echo "passed  $name ($((SECONDS - start)) s)"
    else
        echo "FAILED  $name ($((SECONDS - start)) s): see $log"
        return 1
    fi
}
export -f run_one

echo "${#cases[@]} pages and engines, $VANTORY_SEQUENCE_STEPS steps each, seed $VANTORY_SEQUENCE_SEED, $jobs at once"
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "'"$logs"'"'
