#!/usr/bin/env bash
# real6 decode and encode against the host's own conversions doing the
# same work (bench/double_baseline.cpp), in one run so that only ratios are
# quoted: decode --as double and --as text of 10 million values (60 MB)
# against std::to_chars of the same values as doubles, and
# encode --from double of the lines decode wrote against std::from_chars
# of the same lines, each to /dev/null and to a file. Wall times come from
# pairs of runs, one of each in turn; the instruction counts (callgrind, on
# the first million values) are exact.
#
#   bench/data_files.sh [BUILD_DIR]      (default: build)
#
# Needs valgrind and awk. VALUES and RUNS (pairs) change the size and the
# number of runs. It says first how much it writes to the temporary folder
# (about 600 MB for the default) and how long it takes (about 2 minutes),
# then one line a comparison.
set -euo pipefail
build=${1:-build}
real6=$build/bin/real6
baseline=$build/bench/double_baseline
values=${VALUES:-10000000}
for tool in valgrind awk; do
    command -v "$tool" >/dev/null || { echo "data_files.sh: $tool is missing" >&2; exit 2; }
done
for program in "$real6" "$baseline"; do
    [ -x "$program" ] || { echo "data_files.sh: build $program first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Six bytes a value, about 21 bytes a line, eight a double, the first
# million of each again, and one output file of lines at most.
echo "data_files.sh: $values values; writes about $(((values * 57 + 35000000) / 1000000)) MB of temporary files in $work"
echo "data_files.sh: each of 6 comparisons takes $((${RUNS:-9} + 1)) pairs of runs and a count of instructions: about 2 minutes for the default on the build machine"

# Values of every size from 1e-30 to 1e30 and both signs, as a data file
# that holds six-byte reals holds measurements; the lines decode writes are
# what encode reads.
awk -v n="$values" 'BEGIN { srand(18); for (i = 0; i < n; ++i) printf "%.17g\n", (rand() - 0.5) * 10 ^ int(rand() * 61 - 30) }' |
    "$real6" encode --from double > "$work/values.dat"
"$real6" decode --as double "$work/values.dat" > "$work/lines.txt"
"$baseline" parse < "$work/lines.txt" > "$work/doubles.bin"
head -n 1000000 "$work/lines.txt" > "$work/lines-1m.txt"
head -c 6000000 "$work/values.dat" > "$work/values-1m.dat"
head -c 8000000 "$work/doubles.bin" > "$work/doubles-1m.bin"
echo "$values values: $(stat -c %s "$work/values.dat") bytes of Real6, $(stat -c %s "$work/lines.txt") bytes of lines"

# Runs FIRST_COMMAND on FIRST_INPUT, then SECOND_COMMAND on SECOND_INPUT,
# both into OUTPUT, and sets first_s and second_s to their wall times.
run_in_turn() {
    local first_input=$1 first_command=$2 second_input=$3 second_command=$4 output=$5 start middle end
    # shellcheck disable=SC2086
    {
        start=$EPOCHREALTIME
        $first_command < "$first_input" > "$output"
        middle=$EPOCHREALTIME
        $second_command < "$second_input" > "$output"
        end=$EPOCHREALTIME
    }
    first_s=$(awk -v a="$start" -v b="$middle" 'BEGIN { print b - a }')
    second_s=$(awk -v a="$middle" -v b="$end" 'BEGIN { print b - a }')
}

# Wall times of a command and the baseline, run in turn, RUNS pairs, each
# pair in the other order than the one before, so that drift of the
# machine hits both alike: the median of the pairs' ratios, and the median
# times.
wall_ratio() {
    local input=$1 baseline_input=$2 output=$3 command=$4 baseline_command=$5
    local ratios=() ours=() theirs=() first_s second_s
    for ((run = 0; run <= ${RUNS:-9}; ++run)); do
        if ((run % 2 == 0)); then
            run_in_turn "$input" "$command" "$baseline_input" "$baseline_command" "$output"
            ours+=("$first_s")
            theirs+=("$second_s")
        else
            run_in_turn "$baseline_input" "$baseline_command" "$input" "$command" "$output"
            theirs+=("$first_s")
            ours+=("$second_s")
        fi
        ((run == 0)) && { ours=(); theirs=(); continue; }  # the first pair warms the caches
        ratios+=("$(awk -v a="${ours[-1]}" -v b="${theirs[-1]}" 'BEGIN { print a / b }')")
    done
    printf '%s %s %s\n' "$(median "${ratios[@]}")" "$(median "${ours[@]}")" "$(median "${theirs[@]}")"
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

instructions() {
    local input=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" < "$input" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}

printf '%-22s %-7s %10s %10s %12s %14s\n' command output wall-ratio "wall-s" "baseline-s" instr-ratio
compare() {
    local name=$1 input=$2 baseline_input=$3 small_input=$4 small_baseline_input=$5 command=$6 baseline_command=$7
    # shellcheck disable=SC2086
    local ours theirs
    ours=$(instructions "$small_input" $command)
    theirs=$(instructions "$small_baseline_input" $baseline_command)
    for output in null file; do
        local target=/dev/null
        [ "$output" = file ] && target=$work/out
        read -r ratio ours_s theirs_s < <(wall_ratio "$input" "$baseline_input" "$target" "$command" "$baseline_command")
        printf '%-22s %-7s %10s %10s %12s %14s\n' "$name" "$output" "$ratio" "$ours_s" "$theirs_s" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
    done
}
compare "decode --as double" "$work/values.dat" "$work/doubles.bin" "$work/values-1m.dat" "$work/doubles-1m.bin" \
    "$real6 decode --as double" "$baseline format"
compare "decode --as text" "$work/values.dat" "$work/doubles.bin" "$work/values-1m.dat" "$work/doubles-1m.bin" \
    "$real6 decode --as text" "$baseline format"
compare "encode --from double" "$work/lines.txt" "$work/lines.txt" "$work/lines-1m.txt" "$work/lines-1m.txt" \
    "$real6 encode --from double" "$baseline parse"
echo "data_files.sh: $(du -sm "$work" | cut -f1) MB of temporary files at the end, now removed"
