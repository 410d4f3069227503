#!/bin/sh
# Lists the tests of the last run in a build folder that were skipped, each with the reason it gave:
# ctest itself shows a skipped test by its name only. Usage: tests/skipped.sh build/default
set -u
results="${1:-build/default}/test-results.xml"
if [ ! -f "$results" ]; then
    echo "no test results in $results: run the tests of that build first" >&2
    exit 1
fi
awk '
    /<testcase / { name = $0; sub(/.*name="/, "", name); sub(/".*/, "", name); skipped = 0; out = 0 }
    /<skipped / { skipped = 1; count++ }
    skipped && /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
    skipped && out {
        done = sub(/<\/system-out>.*/, "")
        # the reason, without the test framework'"'"'s own lines
        if ($0 != "" && $0 !~ /^(\[|Note: |Running main\(\)|QStandardPaths:|This plugin)/) {
            gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&quot;/, "\""); gsub(/&apos;/, "'"'"'"); gsub(/&amp;/, "\\&")
            if (name != shown) { print name ":"; shown = name }
            print "    " $0
        }
        if (done) out = 0
    }
    END { if (!count) print "no test was skipped" }
' "$results"
