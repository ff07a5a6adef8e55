#!/bin/sh
# Instructions per operation for every kernel of real6_bench, counted
# exactly by callgrind: each kernel runs PASSES passes over its table of
# 1024 operations, callgrind collects inside those passes only, and the
# count (the loop, the operation and everything it calls) is divided by
# the number of operations.
#
#   bench/real6_instructions.sh [BUILD_DIR] [PASSES]
#
# Prints one line per kernel: instructions KIND OP IMPLEMENTATION VALUE
set -eu
build=${1:-build}
passes=${2:-20}
bench=$build/bench/real6_bench
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
kernels=$("$bench" --kernels)
echo "real6_instructions.sh: $(echo "$kernels" | wc -l) kernels of $passes passes each under callgrind: about a third of a second a kernel on the build machine" >&2
for kernel in $kernels; do
    valgrind --tool=callgrind --callgrind-out-file="$profile" --collect-atstart=no \
        --toggle-collect='*run_counted*' "$bench" --count="$passes" "$kernel" >/dev/null 2>&1
    count=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
    echo "$kernel $count" | awk -v operations="$((passes * 1024))" '{
        split($1, name, "/")
        printf "instructions %s %s %s %.1f\n", name[1], name[2], name[3], $2 / operations
    }'
done
