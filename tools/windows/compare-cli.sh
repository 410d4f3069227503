#!/usr/bin/env bash
# Runs the Linux tool and the Windows tool (under wine) through the same commands over copies of the test
# fixture, as LF and as CR LF, and fails unless both print the same lines, end with the same status and
# leave the same files, byte for byte. The Windows tool runs as the tests do, through run-under-wine.sh.
# Usage: compare-cli.sh LINUX-TOOL WINDOWS-TOOL.EXE [WINEPREFIX [FOLDERS]], FOLDERS being the DLL path that
# run-under-wine.sh takes (by default the tool's own folder, which holds them in build/windows/deploy).
set -uo pipefail
Linux=$(realpath "$1")
Windows=$(realpath "$2")
Prefix=$(realpath "${3:-$(dirname "$Windows")/../wineprefix}")
DllFolders=${4:-$(dirname "$Windows")}
Wine=$(cd "$(dirname "$0")" && pwd)/run-under-wine.sh
Fixture=$(cd "$(dirname "$0")/../../tests/fixtures" && pwd)/SampleOptions.inc
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT

Steps=(
    "list o.inc"
    "list --json o.inc"
    "get o.inc TraceCalls FillFreedBlocks"
    "describe o.inc RoundToSixteenPages"
    "--dry-run set o.inc TraceCalls=on"
    "set o.inc TraceCalls=on FillFreedBlocks=off"
    "enable o.inc RoundToSixteen"
    "disable o.inc SeparateBookkeeping NoSuchOption"
    "list --changed o.inc"
    "reset o.inc TraceCalls"
    "--dry-run restore o.inc"
    "restore o.inc"
    "get o.inc"
)
Failed=0
for Breaks in lf crlf; do
    for Side in linux windows; do
        mkdir -p "$Work/$Breaks/$Side"
        if [ $Breaks = crlf ]; then
            sed 's/\r*$/\r/' "$Fixture" > "$Work/$Breaks/$Side/o.inc"
        else
            tr -d '\r' < "$Fixture" > "$Work/$Breaks/$Side/o.inc"
        fi
    done
    for Step in "${Steps[@]}"; do
        read -r -a Words <<<"$Step"
        (cd "$Work/$Breaks/linux" && "$Linux" --no-settings "${Words[@]}" > ../linux.out 2>/dev/null; echo $? > ../linux.status)
        (cd "$Work/$Breaks/windows" && bash "$Wine" "$Prefix" "$DllFolders" "$Windows" --no-settings "${Words[@]}" > ../windows.out 2>/dev/null
         echo $? > ../windows.status)
        Same=yes
        # The Windows tool's standard output is in text mode, its lines end in CR LF; the files are bytes.
        sed -i 's/\r$//' "$Work/$Breaks/windows.out"
        cmp -s "$Work/$Breaks/linux.out" "$Work/$Breaks/windows.out" || Same="no: standard output differs"
        cmp -s "$Work/$Breaks/linux.status" "$Work/$Breaks/windows.status" ||
            Same="no: status $(cat "$Work/$Breaks/linux.status") on Linux, $(cat "$Work/$Breaks/windows.status") on Windows"
        diff -r "$Work/$Breaks/linux" "$Work/$Breaks/windows" > /dev/null || Same="no: the files differ"
        echo "$Breaks: $Step: same: $Same"
        if [ "$Same" != yes ]; then
            Failed=1
            diff <(od -c "$Work/$Breaks/linux.out") <(od -c "$Work/$Breaks/windows.out") | head -20
            diff -r "$Work/$Breaks/linux" "$Work/$Breaks/windows" | head -20
        fi
    done
done
exit $Failed
