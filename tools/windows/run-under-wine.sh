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
# has no locale set) a name beyond ASCII cannot be made at all.
export WINEPREFIX=$1 WINEPATH=$WinePath WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
shift 2
exec /usr/lib/wine/wine64 "$@"
