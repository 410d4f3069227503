#!/usr/bin/env bash
# Draws the product's targets and their links into docs/targets.png from a configured build folder
# (cmake --graphviz, then Graphviz's dot: apt-get install -y graphviz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The options file is read from the build folder; tests, benchmarks, fuzzers and Qt's own are left out.
cat >"$build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "tests/.*;.*_tests;.*_replay;.*fuzz.*;corvala_.*;bench.*;Startup.*;SetFloor;GenerateOptions;ToolBench;.*_autogen.*;gtest.*;gmock.*")
OPTIONS
(cd "$build" && cmake --graphviz="$work/targets.dot" . >/dev/null)
rm -f "$build/CMakeGraphVizOptions.cmake"
# Legend out: the shapes are told in the page.
sed -i '/subgraph clusterLegend/,/^}/d' "$work/targets.dot"
dot -Tpng -Gdpi=72 "$work/targets.dot" -o "$root/docs/targets.png"
echo "docs/targets.png"
