#!/bin/sh
# The WebAssembly programs as whole runs under Node's WASI
# (tools/wasi-run), from outside, since a module starts no process: bytes
# in, bytes and exit status out, a report's location named as the source
# line it points at, and the break as a WASI host delivers it. The rest of
# their behaviour is held to the x86-64 build's by tools/compare-hosts.
#
#   wasi_programs.sh SOURCE_DIR PROGRAM_DIR
set -eu
source_dir=$1
program_dir=$2
run="$source_dir/tools/wasi-run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check WHY PROGRAM INPUT STATUS OUTPUT [RUNNER_OPTION]: INPUT and OUTPUT
# as printf formats.
check() {
    why=$1 program=$2 input=$3 status=$4 output=$5 option=${6:-}
    actual_status=0
    # shellcheck disable=SC2086
    printf -- "$input" | "$run" $option "$program_dir/$program.wasm" > "$work/out" 2> "$work/err" || actual_status=$?
    printf -- "$output" > "$work/expected"
    if [ "$actual_status" -ne "$status" ] || ! cmp -s "$work/out" "$work/expected" || [ -s "$work/err" ]; then
        echo "FAILED: $why: status $actual_status (expected $status), output:"
        od -c "$work/out" | head -n 5
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

# located WHY PROGRAM INPUT STATEMENT: the run ends with a report whose
# location console-runtime-locate names as the source line STATEMENT
# (its file's last two path components and the line).
located() {
    why=$1 program=$2 input=$3 statement=$4
    printf -- "$input" | "$run" "$program_dir/$program.wasm" > "$work/out" || true
    line=$("$source_dir/tools/console-runtime-locate" "$program_dir/$program.wasm" "$(cat "$work/out")" 2>&1 |
        sed 's|.*/\([^/]*/[^/]*\)$|\1|')
    if [ "$line" != "$statement" ]; then
        echo "FAILED: $why: the report $(cat "$work/out") names $line, not $statement"
        failures=$((failures + 1))
    fi
}

check "a result" pairvalue '5 3\r\n\r\n' 0 '56.000\r\n'
check "the numbers on two lines" pairvalue '4\r\n3\r\n\r\n' 0 '49.000\r\n'
check "twothirds" twothirds '100\r\n' 0 '66\r\n'
check "twothirds at the lower end" twothirds '-2147483648\r\n' 0 '-1431655764\r\n'
check "0x1A ends the input" twothirds '7\032\r\n' 0 '4\r\n'
check "a break while the closing read waits: 255, the result written, nothing more" \
    pairvalue '5 3\r\n' 255 '56.000\r\n' --break-at-end
check "a break while the first read waits: 255, nothing written" twothirds '' 255 '' --break-at-end

# line_of FILE TEXT: the number of FILE's first line that holds TEXT.
line_of() { grep -n -F -m 1 "$2" "$source_dir/$1" | cut -d: -f1; }
located "not a number: the check after the input statement" pairvalue 'abc 3\r\n\r\n' \
    "pairvalue/pairvalue.cpp:$(line_of pairvalue/pairvalue.cpp 'check_io();')"
located "an overflow in the formula: the call of the checking form" pairvalue '1E19 1\r\n\r\n' \
    "pairvalue/pairvalue.cpp:$(line_of pairvalue/pairvalue.cpp 'return real_mul(a, b);')"
located "not a number in twothirds" twothirds 'x\r\n' "twothirds/twothirds.cpp:$(line_of twothirds/twothirds.cpp 'check_io();')"

# Output that cannot be written: WASI's own error number (NOSPC, 51) as the
# status, and no report, which cannot be written either.
actual_status=0
printf '5 3\r\n\r\n' | "$run" "$program_dir/pairvalue.wasm" > /dev/full || actual_status=$?
if [ "$actual_status" -ne 51 ]; then
    echo "FAILED: output to /dev/full: status $actual_status, not 51 (WASI's NOSPC)"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "wasi_programs: every run as expected"
