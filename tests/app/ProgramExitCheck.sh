#!/usr/bin/env bash
# Starts the real program offscreen with the sample file loaded, closes it as a logout would, and
# fails when it does not end cleanly or when the leak checker reports memory still held at exit.
set -u
program=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Tarnwick/CorvalaGui"
cp "$fixture" "$work/CorvalaOptions.inc"
printf '[General]\npath=%s\n' "$work/CorvalaOptions.inc" > "$work/config/Tarnwick/CorvalaGui/options.ini"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$program" 2> "$work/stderr" &
pid=$!
# The first scan writes the group list into the settings file: then the pages are being built.
for _ in $(seq 1 200); do
    grep -q OptionName "$work/config/Tarnwick/CorvalaGui/options.ini" && break
    sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
cat "$work/stderr" >&2
if ! grep -q OptionName "$work/config/Tarnwick/CorvalaGui/options.ini"; then
    echo "the program never scanned the options file" >&2
    exit 1
fi
if grep -q "LeakSanitizer" "$work/stderr"; then
    echo "memory still held at exit" >&2
    exit 1
fi
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
cmp -s "$fixture" "$work/CorvalaOptions.inc" || { echo "the options file changed" >&2; exit 1; }
# Ended while its start-up error box waits (a settings file that is a folder puts one up).
rm -f "$work/config/Tarnwick/CorvalaGui/options.ini"
mkdir "$work/config/Tarnwick/CorvalaGui/options.ini"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$program" 2> "$work/stderr" &
pid=$!
sleep 2
kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    echo "not ended while its error box was open" >&2
    exit 1
fi
wait "$pid"
status=$?
cat "$work/stderr" >&2
grep -q "LeakSanitizer" "$work/stderr" && { echo "memory still held at exit from the error box" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "exit status $status from the error box" >&2; exit 1; }
echo "clean exit, nothing held"
