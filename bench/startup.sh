#!/usr/bin/env bash
# Builds the normal preset and times the start-up to the first painted window, the program with a
# generated typical options file against a plain dialog with the same widgets, on an X display (a fresh
# Xvfb when DISPLAY is not set). The last line printed is the ratio of the medians.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default > /dev/null
cmake --build --preset default > /dev/null
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Tarnwick/CorvalaGui"
"$build/bench/GenerateOptions" 1 "$work/CorvalaOptions.inc"
printf '[General]\npath=%s\n' "$work/CorvalaOptions.inc" > "$work/config/Tarnwick/CorvalaGui/options.ini"
run=("$build/bench/StartupBench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
     --benchmark_color=false --benchmark_format=console)
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" | tee "$work/out"
else
    "${run[@]}" | tee "$work/out"
fi
awk '/_median/ && /PlainDialog/ { p = $2 } /_median/ && /Window/ { w = $2 }
     END { if (p > 0) printf "ratio: window/plain-dialog=%.2f (medians %s ms / %s ms)\n", w / p, w, p }' "$work/out"
