#!/usr/bin/env bash
# Walks the window with the keys alone while the Orca screen reader listens, and prints what Orca said
# after each step. Speech goes to a speech-dispatcher module that writes each utterance to a file instead
# of a sound card. Slow and timing-bound, so not part of the suite; run it by hand after a change to what
# assistive technology sees.
#
# Usage: tests/app/AccessibilityOrca.sh EDITOR [FILE] [-- STEP...]
#   EDITOR  the built window, e.g. build/default/app/CorvalaOptions
#   FILE    the options file to open (default: the tests' sample, copied)
#   STEP    an xdotool key (Tab, space, ctrl+f, ...), "type:TEXT" to type, or "say:NOTE" to print a note;
#           without steps, the walk below.
# With ORCA_WALK_KEEP=DIR, Orca's debug output and the editor's are kept in DIR.
# Needs: orca, speech-dispatcher, at-spi2-core, python3-pyatspi, xvfb, openbox, xdotool, dbus.
set -u
# Everything runs inside a session bus of its own.
if [ -z "${ORCA_WALK_BUS:-}" ]; then
    exec env ORCA_WALK_BUS=1 dbus-run-session -- "$0" "$@"
fi
editor=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
file=""
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    file=$(realpath "$1")
    shift
fi
[ "${1:-}" = "--" ] && shift
steps=("$@")
if [ ${#steps[@]} -eq 0 ]; then
    steps=(Down space space Down Tab Down Down shift+Tab shift+Tab ctrl+f type:trace Return F3 type:zz
           Escape Menu Escape ctrl+Tab space Menu a ctrl+s Return)
fi
for tool in orca speech-dispatcher Xvfb openbox xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
keep() {
    [ -n "${ORCA_WALK_KEEP:-}" ] && mkdir -p "$ORCA_WALK_KEEP" && cp "$work"/*.out "$work"/*.log "$ORCA_WALK_KEEP"/
    rm -rf "$work"
}
trap keep EXIT
if [ -z "$file" ]; then
    file=$work/CorvalaOptions.inc
    cp "$here/../fixtures/SampleOptions.inc" "$file"
fi
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$work/orca"
chmod 700 "$XDG_RUNTIME_DIR"
said=$work/said.txt
: >"$said"

# One line per utterance; the module runs this for every message it is asked to speak.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/capture.conf" <<EOF
GenericExecuteSynth "echo \\'\$DATA\\' >>$said"
GenericStripPunctChars ""
GenericLanguage "en" "english" "utf-8"
AddVoice "en" "MALE1" "capture"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
DefaultLanguage "en"
AudioOutputMethod "libao"
Include "/etc/speech-dispatcher/clients/*.conf"
EOF

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb GTK_A11Y=atspi NO_AT_BRIDGE=0
export DISPLAY=:$((90 + RANDOM % 100))

run() {
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    bus=$!
    speech-dispatcher -s -t 0 -C "$XDG_CONFIG_HOME/speech-dispatcher" >/dev/null 2>&1 &
    speech=$!
    sleep 1
    orca --replace -u "$work/orca" --debug-file "$work/orca-debug.out" >"$work/orca.log" 2>&1 &
    orca=$!
    # Orca is ready once it has greeted.
    for _ in $(seq 1 100); do [ -s "$said" ] && break; sleep 0.2; done
    sleep 1
    "$editor" "$file" >"$work/editor.log" 2>&1 &
    app=$!
    xdotool search --sync --onlyvisible --class CorvalaOptions >/dev/null 2>&1
    report "start-up"
    for step in "${steps[@]}"; do
        case "$step" in
        type:*) xdotool type --delay 150 "${step#type:}" ;;
        say:*) echo "## ${step#say:}"; continue ;;
        *) xdotool key --clearmodifiers "$step" ;;
        esac
        report "$step"
    done
    kill "$app" "$orca" "$speech" "$bus" "$xvfb" 2>/dev/null
    sleep 1
    kill -9 "$app" "$orca" "$speech" "$bus" "$xvfb" 2>/dev/null
}

# Prints what was said since the last report, once the speech has been quiet for a moment.
heard=0
report() {
    local size=-1
    for _ in $(seq 1 20); do
        sleep 0.5
        [ "$(stat -c %s "$said")" = "$size" ] && break
        size=$(stat -c %s "$said")
    done
    echo "== $1 ($SECONDS s)"
    tail -c +$((heard + 1)) "$said" | sed 's/^/   /'
    heard=$(stat -c %s "$said")
}

run
