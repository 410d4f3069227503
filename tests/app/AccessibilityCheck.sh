#!/usr/bin/env bash
# Runs the accessibility tests where Qt really sends its updates: on an X display, with a session bus and
# the accessibility bus that a screen reader would use.
set -u
tests=$1
shift
export XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -n 1)
if [ -z "$launcher" ] || ! command -v dbus-run-session >/dev/null || ! command -v xvfb-run >/dev/null; then
    echo "needs at-spi2-core, dbus and xvfb" >&2
    exit 1
fi
exec dbus-run-session -- bash -c '
    "$1" --launch-immediately &
    bus=$!
    # Qt looks for the accessibility bus once, at start: it must be there first.
    for _ in $(seq 1 50); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$2" "${@:3}"
    status=$?
    kill "$bus" 2>/dev/null
    exit $status' bash "$launcher" "$tests" "$@"
