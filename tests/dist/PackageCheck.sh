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

# Two info tags are known false alarms here: no call site has a buffer size the compiler knows, so nothing
# can be fortified; and the checker reads the name of a settings key out of the program's machine code.
known='hardening-no-fortify-functions|spelling-error-in-binary OptionNa'
report=$(lintian -EvIL +pedantic --fail-on none "$deb" 2> /dev/null) || fail "lintian could not check $deb"
unexpected=$(grep -E '^[A-Z]: ' <<< "$report" | grep -Ev "^I: corvala-options: ($known)" || true)
[ -z "$unexpected" ] || fail "lintian: $unexpected"
echo "package lintian-clean: $(basename "$deb")"
