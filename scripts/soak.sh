#!/usr/bin/env bash
# The long run of the action-sequence checks: every test named ...ActionSequence..., run directly
# (no per-test time limit) with VANTORY_SEQUENCE_STEPS steps per page and seed. Run it through
# scripts/with-test-postgres.sh so that PostgreSQL is checked as well as SQLite.
set -u
build=${1:-build}
steps=${VANTORY_SEQUENCE_STEPS:-100000}
export VANTORY_SEQUENCE_STEPS=$steps QT_QPA_PLATFORM=offscreen
status=0
for test in $(find "$build" -name '*_tests' -type f -perm -u+x | sort); do
    if "$test" --gtest_list_tests --gtest_filter='*ActionSequence*' 2>/dev/null | grep -q '^  '; then
        echo "== $test ($steps steps per page and seed)"
        "$test" --gtest_filter='*ActionSequence*' || status=1
    fi
done
exit $status
