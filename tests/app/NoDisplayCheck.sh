#!/usr/bin/env bash
# Started with no display to reach, the program says so in one line and fails with status 1, rather
# than printing the toolkit's lines and aborting.
set -u
program=$1
for display in unset :77; do
    if [ "$display" = unset ]; then
        output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>&1)
    else
        output=$(env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" 2>&1)
    fi
    status=$?
    printf 'DISPLAY %s: status %s\n%s\n' "$display" "$status" "$output"
    if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] ||
        ! printf '%s' "$output" | grep -q 'no display'; then
        echo "expected one line about the display and status 1" >&2
        exit 1
    fi
done
