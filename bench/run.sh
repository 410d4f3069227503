#!/usr/bin/env bash
# Builds the normal preset, measures the memory the program adds for a 100x file over a 1x file, and runs
# the benchmarks with repetitions, the command line tool against its floors and the start-up against the
# plain dialog (bench/startup.sh); the last line printed is the ratios line of them all, from the medians.
# The build runs JOBS jobs at once, else CMAKE_BUILD_PARALLEL_LEVEL, else half the cores.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(( ($(nproc) + 1) / 2 ))}}
cmake --preset default > /dev/null
cmake --build --preset default > /dev/null
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"

# Peak resident size of the real program, offscreen, with the file loaded and its pages built.
peak_kib() {
    local scale=$1 folder="$work/run$1"
    mkdir -p "$folder/config/Tarnwick/CorvalaGui"
    "$build/bench/GenerateOptions" "$scale" "$folder/CorvalaOptions.inc"
    printf '[General]\npath=%s\n' "$folder/CorvalaOptions.inc" > "$folder/config/Tarnwick/CorvalaGui/options.ini"
    XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORM=offscreen "$build/app/CorvalaOptions" &
    local pid=$! last=0 now
    # Built once the peak stops rising for a second.
    for _ in $(seq 1 60); do
        sleep 1
        now=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
        [ "$now" = "$last" ] && grep -q OptionName "$folder/config/Tarnwick/CorvalaGui/options.ini" && break
        last=$now
    done
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$now"
}
one=$(peak_kib 1)
hundred=$(peak_kib 100)
file_kib=$(( $(stat -c %s "$work/run100/CorvalaOptions.inc") / 1024 ))
added=$(( hundred - one ))
echo "memory: peak 1x=${one} KiB, 100x=${hundred} KiB, added=${added} KiB, file100=${file_kib} KiB," \
     "added/file100=$(awk -v a="$added" -v f="$file_kib" 'BEGIN { printf "%.2f", a / f }')"

"$build/bench/corvala_bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_color=false "$@" | tee "$work/bench"
"$build/bench/ToolBench" --benchmark_color=false | tee "$work/tool"
bench/startup.sh | tee "$work/startup"
echo "ratios: $(for part in bench tool startup; do grep '^ratios:' "$work/$part" | tail -1 | cut -d' ' -f2-; done | tr '\n' ' ' | sed 's/ $//')"
