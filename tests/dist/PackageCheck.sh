#!/usr/bin/env bash
# Builds the Debian package the way a release is built and holds it to lintian's pedantic checks.
set -euo pipefail
source=$1
work=$2
for tool in cpack lintian dpkg-buildflags dpkg-deb; do
    command -v $tool > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "$*" >&2; exit 1; }

cmake -S "$source" --preset package -B "$work" > "$work.configure.log" 2>&1 || { cat "$work.configure.log"; exit 1; }
cmake --build "$work" -j 4 > /dev/null
rm -f "$work"/corvala-options_*.deb
(cd "$work" && cpack -G DEB > /dev/null 2>&1)
deb=$(ls "$work"/corvala-options_*.deb)

control=$(dpkg-deb -f "$deb" Recommends)
for needed in xchm xdg-utils; do
    grep -qw "$needed" <<< "$control" || fail "the package does not recommend $needed: $control"
done

# A known false alarm: the program is built fortified, but no call site has a buffer size the compiler
# knows, so no call turns into a checked one.
known='hardening-no-fortify-functions'
report=$(lintian -EvIL +pedantic --fail-on none "$deb" 2> /dev/null) || fail "lintian could not check $deb"
unexpected=$(grep -E '^[A-Z]: ' <<< "$report" | grep -Ev "^I: corvala-options: ($known)" || true)
[ -z "$unexpected" ] || fail "lintian: $unexpected"
echo "package lintian-clean: $(basename "$deb")"
