#!/bin/sh
# Instructions per conversion of parse_real and format_real over the
# text benchmark's 512 varied inputs, counted exactly by callgrind: PASSES
# passes over the table, collected inside those passes only, divided by
# the number of conversions.
#
#   bench/real_text_instructions.sh [BUILD_DIR] [PASSES]
#
# Prints one line per operation: instructions text OP VALUE
set -eu
build=${1:-build}
passes=${2:-20}
bench=$build/bench/real_text_bench
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
for operation in parse fixed3 exponent11; do
    valgrind --tool=callgrind --callgrind-out-file="$profile" --collect-atstart=no \
        --toggle-collect='*run_counted*' "$bench" --count="$passes" "$operation" >/dev/null 2>&1
    count=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
    echo "$operation $count" | awk -v conversions="$((passes * 512))" '{
        printf "instructions text %s %.1f\n", $1, $2 / conversions
    }'
done
