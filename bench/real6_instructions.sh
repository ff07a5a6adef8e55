#!/bin/sh
# Instructions per operation for every kernel of real6_bench, counted
# exactly by callgrind: each kernel runs enough passes over its table for
# about OPERATIONS operations (at least one pass), callgrind collects
# inside those passes only, and the count (the loop, the operation and
# everything it calls) is divided by the number of operations.
#
#   bench/real6_instructions.sh [BUILD_DIR] [OPERATIONS] [PATTERN]
#
# PATTERN (an extended regular expression, default all) picks kernels by
# name, e.g. '^bigtable/' or '/real6$'. Prints one line per kernel:
#   instructions KIND OP IMPLEMENTATION VALUE
set -eu
build=${1:-build}
operations=${2:-20480}
pattern=${3:-.}
bench=$build/bench/real6_bench
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
kernels=$("$bench" --kernels | grep -E "^[^ ]+ " | awk -v pattern="$pattern" '$1 ~ pattern')
echo "real6_instructions.sh: $(echo "$kernels" | wc -l) kernels of about $operations operations each under callgrind: about a second a kernel on the build machine" >&2
echo "$kernels" | while read -r kernel per_pass; do
    passes=$((operations / per_pass))
    [ "$passes" -ge 1 ] || passes=1
    valgrind --tool=callgrind --callgrind-out-file="$profile" --collect-atstart=no \
        --toggle-collect='*run_counted*' "$bench" --count="$passes" "$kernel" >/dev/null 2>&1
    count=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
    echo "$kernel $count" | awk -v operations="$((passes * per_pass))" '{
        split($1, name, "/")
        printf "instructions %s %s %s %.1f\n", name[1], name[2], name[3], $2 / operations
    }'
done
