#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs is there and valid.
set -euo pipefail
build=$1
if [ "${2:-with-help}" = no-help ]; then
    echo "skipped: chmcmd (Debian fp-utils) was not found at configure time, so no help file was built" >&2
    exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for file in libexec/corvala-options/CorvalaOptions libexec/corvala-options/CorvalaOptions.chm \
            share/applications/org.tarnwick.CorvalaOptions.desktop \
            share/icons/hicolor/scalable/apps/org.tarnwick.CorvalaOptions.svg \
            share/metainfo/org.tarnwick.CorvalaOptions.metainfo.xml; do
    [ -s "$prefix/$file" ] || { echo "missing: $file" >&2; exit 1; }
done
[ "$(readlink "$prefix/bin/CorvalaOptions")" = ../libexec/corvala-options/CorvalaOptions ] ||
    { echo "bin/CorvalaOptions is not the link" >&2; exit 1; }
[ "$(head -c 4 "$prefix/libexec/corvala-options/CorvalaOptions.chm")" = ITSF ] ||
    { echo "the help file is not compiled help" >&2; exit 1; }
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/org.tarnwick.CorvalaOptions.desktop"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.tarnwick.CorvalaOptions.metainfo.xml" > /dev/null
fi
echo "install tree complete"
