#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds (default 60) from its seed corpus.
# Needs clang and its runtime: apt-get install -y clang libclang-rt-14-dev (as root).
# New inputs go to a scratch corpus; a finding is written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz --target buffer_fuzz scan_fuzz ini_fuzz > /dev/null
mkdir -p build/fuzz/findings
for target in buffer scan ini; do
    scratch=$(mktemp -d)
    echo "== ${target}_fuzz for ${seconds} s"
    build/fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build/fuzz/findings/${target}- "$scratch" fuzz/corpus/$target 2>&1 |
        grep -E '^#[0-9]+.*DONE|^stat::(number_of_executed_units|average_exec_per_sec)|ERROR|SUMMARY|Test unit written' || true
    rm -rf "$scratch"
done
