#!/usr/bin/env bash
# Counts, with callgrind, the instructions the program and the plain dialog execute up to their first
# painted window, the program over a generated file of each scale given (default 1 100 1000), and prints
# their ratios: ir<scale>x to the program's first paint, before it reads the file, and irrows<scale>x to its
# first paint with the file's rows. Expects a built normal preset and a display (bench/startup.sh runs it under one).
# With CALLGRIND_KEEP=<folder>, the callgrind files stay there for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scales=("${@:-1 100 1000}")
# shellcheck disable=SC2206
scales=(${scales[*]})
export QT_QPA_PLATFORM=xcb
count() { # out-file program...
    local out=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" > /dev/null 2> /dev/null
    awk '/^(summary|totals):/ { print $2; exit }' "$out"
}
mkdir -p "$work/empty"
plain=$(XDG_CONFIG_HOME="$work/empty" count "$work/plain.out" "$build/bench/StartupPlainDialog")
echo "instructions: plain dialog $plain"
line="ratios:"
rowsline=""
for scale in "${scales[@]}"; do
    mkdir -p "$work/x$scale/config/Tarnwick/CorvalaGui"
    "$build/bench/GenerateOptions" "$scale" "$work/x$scale/CorvalaOptions.inc"
    printf '[General]\npath=%s\n' "$work/x$scale/CorvalaOptions.inc" > "$work/x$scale/config/Tarnwick/CorvalaGui/options.ini"
    window=$(XDG_CONFIG_HOME="$work/x$scale/config" count "$work/window$scale.out" "$build/bench/StartupWindow")
    rows=$(XDG_CONFIG_HOME="$work/x$scale/config" count "$work/rows$scale.out" "$build/bench/StartupWindow" --rows)
    echo "instructions: window ${scale}x $window, with its rows $rows"
    line+=$(awk -v w="$window" -v p="$plain" -v s="$scale" 'BEGIN { printf " ir%sx/plain=%.2f", s, w / p }')
    rowsline+=$(awk -v w="$rows" -v p="$plain" -v s="$scale" 'BEGIN { printf " irrows%sx/plain=%.2f", s, w / p }')
done
if [ -n "${CALLGRIND_KEEP:-}" ]; then
    mkdir -p "$CALLGRIND_KEEP"
    cp "$work"/*.out "$CALLGRIND_KEEP"/
fi
echo "$line$rowsline"
