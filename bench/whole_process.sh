#!/usr/bin/env bash
# Whole-process cost of twothirds and pairvalue against a floor program
# that makes the same system calls and nothing else (bench/floor.c), all
# measured in one run so that only ratios are quoted.
#
#   bench/whole_process.sh [BUILD_DIR]      (default: build)
#
# Needs hyperfine, valgrind and GNU time (Debian: hyperfine valgrind time).
set -euo pipefail
build=${1:-build}
bin=$build/bin
floor=$build/bench/floor
redirect=$build/bench/redirect
for tool in hyperfine valgrind /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is missing" >&2; exit 2; }
done
for program in "$bin/twothirds" "$bin/pairvalue" "$floor" "$redirect"; do
    [ -x "$program" ] || { echo "whole_process.sh: build $program first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '100\r\n' > "$work/twothirds.in"
printf '5 3\r\n\r\n' > "$work/pairvalue.in"
printf '5 3\r\n\r\n' > "$work/floor.in"

# Median wall time of a command, paired with the floor in the same
# hyperfine run so that drift of the machine hits both alike. No shell:
# bench/redirect opens the files and execs the program, for both alike.
wall_ratio() {
    local input=$1 output=$2 program=$3
    hyperfine -N --style none --warmup 50 --runs "${RUNS:-1000}" \
        --export-json "$work/wall.json" \
        "$redirect $input $output $program" "$redirect $work/floor.in $output $floor" >/dev/null 2>&1
    # results[0] is the program, results[1] the floor
    awk 'BEGIN { RS = "\"median\":" } NR > 1 { split($0, f, ","); m[NR - 1] = f[1] } END { printf "%.3f %.1f %.1f\n", m[1] / m[2], m[1] * 1e6, m[2] * 1e6 }' \
        "$work/wall.json"
}

instructions() {
    local input=$1 program=$2
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" < "$input" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}

peak_kib() {
    local input=$1 program=$2
    /usr/bin/time -f '%M' "$program" < "$input" 2>&1 >/dev/null | tail -n 1
}

allocations() {
    local input=$1 program=$2
    valgrind --tool=memcheck "$program" < "$input" 2>&1 >/dev/null |
        awk '/total heap usage/ { gsub(",", "", $5); print $5 }'
}

printf '%-10s %-9s %12s %14s %14s %12s %14s\n' program output wall-ratio "wall-us" "floor-us" instr-ratio peak-mem-ratio
for program in twothirds pairvalue; do
    input=$work/$program.in
    floor_instructions=$(instructions "$work/floor.in" "$floor")
    program_instructions=$(instructions "$input" "$bin/$program")
    floor_peak=$(peak_kib "$work/floor.in" "$floor")
    program_peak=$(peak_kib "$input" "$bin/$program")
    for output in null file; do
        target=/dev/null
        [ "$output" = file ] && target=$work/out.txt
        read -r ratio program_us floor_us < <(wall_ratio "$input" "$target" "$bin/$program")
        printf '%-10s %-9s %12s %14s %14s %12s %14s\n' "$program" "$output" "$ratio" "$program_us" "$floor_us" \
            "$(awk -v a="$program_instructions" -v b="$floor_instructions" 'BEGIN { printf "%.3f", a / b }')" \
            "$(awk -v a="$program_peak" -v b="$floor_peak" 'BEGIN { printf "%.3f", a / b }')"
    done
    echo "  $program: $program_instructions instructions (floor $floor_instructions), peak $program_peak KiB (floor $floor_peak KiB)"
done

echo
echo "binary sizes (bytes):"
for program in "$bin/twothirds" "$bin/pairvalue" "$floor"; do
    printf '  %-28s %10s\n' "$(basename "$program")" "$(stat -c %s "$program")"
done

echo
echo "heap allocations under valgrind (a static program's allocator is not"
echo "intercepted; the figures below are from the dynamic build, if present):"
dynamic=${DYNAMIC_BUILD:-}
if [ -n "$dynamic" ]; then
    for program in twothirds pairvalue; do
        printf '  %-10s %s allocs\n' "$program" "$(allocations "$work/$program.in" "$dynamic/bin/$program")"
    done
    printf '  %-10s %s allocs\n' floor "$(allocations "$work/floor.in" "$dynamic/bench/floor")"
else
    echo "  (set DYNAMIC_BUILD to a build configured with -DSTATIC_PROGRAMS=OFF)"
fi
