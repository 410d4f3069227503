#!/usr/bin/env bash
# Runs a Windows program of the build under wine64: run-under-wine.sh WINEPREFIX FOLDERS PROGRAM [ARG...].
# The wine prefix is the build's own, made by the build so that tests started at once do not race to make
# it; FOLDERS (":" between them, as in PATH) go on the program's DLL path: Qt's DLLs and the mingw runtime.
set -euo pipefail
WinePath=
IFS=: read -r -a Folders <<<"$2"
for Folder in "${Folders[@]}"; do
    WinePath+="${WinePath:+;}Z:${Folder//\//\\}"
done
# Wine turns Windows file names into Unix ones in the locale's character set: without UTF-8 (a plain root
# has no locale set) a name beyond ASCII cannot be made at all. Wine's own messages stay off, but for the two
# that say why a program could not start at all: a DLL not found, or memory wine needs at a fixed address
# already taken.
export WINEPREFIX=$1 WINEPATH=$WinePath WINEDEBUG=${WINEDEBUG:--all,err+module,err+virtual} LC_ALL=C.UTF-8
shift 2
# wine64 is linked at 0x7d000000 and a recent Linux puts its heap anywhere in the gigabyte above, so about
# one start in a few thousand finds its heap over 0x7ffe0000, where wine maps the shared user data, and
# exits with status 1 before the program runs. Without address randomization the heap stays next to wine64.
# Where a container forbids that, the program runs as before.
Fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    Fixed=(setarch "$(uname -m)" -R)
fi
exec "${Fixed[@]}" /usr/lib/wine/wine64 "$@"
