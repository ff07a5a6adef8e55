#!/usr/bin/env bash
# Whole-process cost of twothirds and pairvalue against two floors, all
# measured in one run so that only ratios are quoted:
#   bare_floor  no C library: _start, one read, one write, exit_group
#               (bench/bare_floor.c, x86-64 Linux);
#   floor       the same calls from a static C program (bench/floor.c).
#
#   bench/whole_process.sh [BUILD_DIR]      (default: build)
#
# ROUNDS and RUNS set the timing (default 7 rounds of 300 runs each);
# LIBC_BUILD names a build configured with -DFREESTANDING_PROGRAMS=OFF,
# whose programs are then measured beside this build's; DYNAMIC_BUILD one
# with -DFREESTANDING_PROGRAMS=OFF -DSTATIC_PROGRAMS=OFF, for the heap
# allocations under valgrind. Needs valgrind (Debian: valgrind).
set -euo pipefail
build=${1:-build}
bin=$build/bin
driver=$build/bench/paired_runs
rounds=${ROUNDS:-7}
runs=${RUNS:-300}
command -v valgrind >/dev/null || { echo "whole_process.sh: valgrind is missing" >&2; exit 2; }
for program in "$bin/twothirds" "$bin/pairvalue" "$build/bench/floor" "$build/bench/bare_floor" "$driver"; do
    [ -x "$program" ] || { echo "whole_process.sh: build $program first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '7\r\n' > "$work/twothirds.in"
printf '5 3\r\n\r\n' > "$work/pairvalue.in"

# name, input, program: the floors last, so that every ratio's baseline is
# in the same list.
names=(twothirds pairvalue)
inputs=("$work/twothirds.in" "$work/pairvalue.in")
programs=("$bin/twothirds" "$bin/pairvalue")
if [ -n "${LIBC_BUILD:-}" ]; then
    names+=("twothirds/libc" "pairvalue/libc")
    inputs+=("$work/twothirds.in" "$work/pairvalue.in")
    programs+=("$LIBC_BUILD/bin/twothirds" "$LIBC_BUILD/bin/pairvalue")
fi
names+=(bare_floor floor)
inputs+=("$work/pairvalue.in" "$work/pairvalue.in")
programs+=("$build/bench/bare_floor" "$build/bench/floor")
count=${#names[@]}
bare=$((count - 2))
libc=$((count - 1))
echo "whole_process.sh: $rounds rounds of $runs runs of $count programs, then each under callgrind once and for its memory 9 times:"
echo "about $((count * rounds * runs / 1400 + 2)) s on the build machine (VMs vary by half)"

# "median (min-max)" of a column of numbers.
range() { sort -g | awk '{ v[NR] = $1 } END { printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }

echo "wall time: $rounds rounds of $runs runs, every program started in turn by posix_spawn, no shell;"
echo "per program the median of each round; shown: the median (and range) of those medians and of their ratios"
for output in null file; do
    target=/dev/null
    [ "$output" = file ] && target=$work/out.txt
    arguments=()
    for ((i = 0; i < count; ++i)); do arguments+=("${inputs[i]}" "${programs[i]}"); done
    "$driver" time "$rounds" "$runs" "$target" "${arguments[@]}" > "$work/wall.$output"
    printf '\n  output to %s\n' "$output"
    printf '  %-15s %22s %24s %24s\n' program "us" "÷ bare_floor" "÷ floor"
    for ((i = 0; i < count; ++i)); do
        column=$((i + 1))
        printf '  %-15s %22s %24s %24s\n' "${names[i]}" \
            "$(awk -v c=$column '{ printf "%.0f\n", $c }' "$work/wall.$output" | range)" \
            "$(awk -v c=$column -v f=$((bare + 1)) '{ printf "%.3f\n", $c / $f }' "$work/wall.$output" | range)" \
            "$(awk -v c=$column -v f=$((libc + 1)) '{ printf "%.3f\n", $c / $f }' "$work/wall.$output" | range)"
    done
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$2" < "$1" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}

echo
echo "instructions a run (callgrind, exact), and resident memory at exit, which is the peak"
echo "(pages counted at the exit stop; median and range of 9 runs: the stack's start moves with ASLR)"
printf '  %-15s %12s %14s %10s %14s %14s %10s\n' program instructions "÷ bare_floor" "÷ floor" "KiB" "÷ bare_floor" "÷ floor"
declare -a counts peaks peak_ranges
for ((i = 0; i < count; ++i)); do
    counts[i]=$(instructions "${inputs[i]}" "${programs[i]}")
    peak_ranges[i]=$(for _ in 1 2 3 4 5 6 7 8 9; do "$driver" peak /dev/null "${inputs[i]}" "${programs[i]}"; done | range)
    peaks[i]=${peak_ranges[i]%% *}
done
for ((i = 0; i < count; ++i)); do
    printf '  %-15s %12s %14s %10s %14s %14s %10s\n' "${names[i]}" "${counts[i]}" \
        "$(awk -v a="${counts[i]}" -v b="${counts[bare]}" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="${counts[i]}" -v b="${counts[libc]}" 'BEGIN { printf "%.3f", a / b }')" \
        "${peak_ranges[i]}" \
        "$(awk -v a="${peaks[i]}" -v b="${peaks[bare]}" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="${peaks[i]}" -v b="${peaks[libc]}" 'BEGIN { printf "%.3f", a / b }')"
done

echo
echo "binary sizes (bytes, with debug information):"
for ((i = 0; i < count; ++i)); do
    printf '  %-15s %10s\n' "${names[i]}" "$(stat -c %s "${programs[i]}")"
done

echo
echo "heap allocations under valgrind (a freestanding program links no allocator;"
echo "a static program's allocator is not intercepted; hence the dynamic build):"
dynamic=${DYNAMIC_BUILD:-}
if [ -n "$dynamic" ]; then
    for program in twothirds pairvalue; do
        printf '  %-10s %s allocs\n' "$program" "$(valgrind --tool=memcheck "$dynamic/bin/$program" < "$work/$program.in" 2>&1 >/dev/null |
            awk '/total heap usage/ { gsub(",", "", $5); print $5 }')"
    done
else
    echo "  (set DYNAMIC_BUILD to a build configured with -DFREESTANDING_PROGRAMS=OFF -DSTATIC_PROGRAMS=OFF)"
fi
