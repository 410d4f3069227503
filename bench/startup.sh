#!/usr/bin/env bash
# Builds the normal preset and measures the start-up to the first painted window, the program over a
# generated file of 1, 100 and 1000 times the typical size against a plain dialog with the same kinds of
# widgets: wall time by turns (StartupBench), then instructions (bench/instructions.sh), on an X display
# (a fresh Xvfb when DISPLAY is not set). The last line printed is the ratios line of both.
# The build runs JOBS jobs at once, else CMAKE_BUILD_PARALLEL_LEVEL, else half the cores.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(( ($(nproc) + 1) / 2 ))}}
cmake --preset default > /dev/null
cmake --build --preset default > /dev/null
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}
export QT_QPA_PLATFORM=xcb
run "$build/bench/StartupBench" --benchmark_color=false --benchmark_format=console | tee "$work/times"
run bench/instructions.sh | tee "$work/instructions"
echo "$(grep '^ratios:' "$work/times") $(grep '^ratios:' "$work/instructions" | cut -d' ' -f2-)"
