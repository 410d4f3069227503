#!/usr/bin/env bash
# Installs the build into a scratch prefix: the tool runs through its link in bin and its manual page
# is there and reads without a formatter warning.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
[ "$(readlink "$prefix/bin/corvala-options-cli")" = ../libexec/corvala-options/corvala-options-cli ] ||
    { echo "bin/corvala-options-cli is not the link" >&2; exit 1; }
"$prefix/bin/corvala-options-cli" --version | grep -q '^corvala-options-cli '
page="$prefix/share/man/man1/corvala-options-cli.1"
[ -s "$page" ] || { echo "missing: the manual page" >&2; exit 1; }
if command -v groff > /dev/null; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
fi
echo "tool installed"
