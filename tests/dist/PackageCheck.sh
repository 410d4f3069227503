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
rm -f "$work"/corvala-options*.deb
(cd "$work" && cpack -G DEB > "$work.cpack.log" 2>&1) || { cat "$work.cpack.log"; fail "cpack failed"; }
editor=$(ls "$work"/corvala-options_*.deb)
tool=$(ls "$work"/corvala-options-cli_*.deb)

control=$(dpkg-deb -f "$editor" Recommends)
for needed in xchm xdg-utils qt6-wayland; do
    grep -qw "$needed" <<< "$control" || fail "the package does not recommend $needed: $control"
done
# A build machine installs the tool alone, with the C++ runtime and no Qt or desktop library; the editor
# brings it.
depends=$(dpkg-deb -f "$tool" Depends)
grep -qw libstdc++6 <<< "$depends" || fail "the tool's package does not depend on the C++ runtime: $depends"
! grep -Eq 'libqt6|libgl|libx' <<< "$depends" || fail "the tool's package pulls in Qt or a desktop library: $depends"
[ -z "$(dpkg-deb -f "$tool" Recommends)" ] || fail "the tool's package recommends the help viewer"
version=$(dpkg-deb -f "$tool" Version)
grep -qF "corvala-options-cli (= $version)" <<< "$(dpkg-deb -f "$editor" Depends)" ||
    fail "the editor's package does not depend on the tool's: $(dpkg-deb -f "$editor" Depends)"
# Each program is in one package only.
editor_files=$(dpkg-deb -c "$editor")
tool_files=$(dpkg-deb -c "$tool")
grep -q '/CorvalaOptions$' <<< "$editor_files" || fail "the editor is not in its package"
! grep -q '/CorvalaOptions$' <<< "$tool_files" || fail "the editor is in the tool's package"
grep -q '/libexec/corvala-options/corvala-options-cli$' <<< "$tool_files" || fail "the tool is not in its package"
! grep -q '/corvala-options-cli$' <<< "$editor_files" || fail "the tool is in the editor's package too"
grep -q ' ./usr/share/bash-completion/completions/corvala-options-cli$' <<< "$tool_files" ||
    fail "the tool's package has no bash completion"

# A known false alarm: the programs are built fortified, but no call site has a buffer size the compiler
# knows, so no call turns into a checked one.
known='hardening-no-fortify-functions'
for deb in "$editor" "$tool"; do
    name=$(dpkg-deb -f "$deb" Package)
    report=$(lintian -EvIL +pedantic --fail-on none "$deb" 2> /dev/null) || fail "lintian could not check $deb"
    unexpected=$(grep -E '^[A-Z]: ' <<< "$report" | grep -Ev "^I: $name: ($known)" || true)
    [ -z "$unexpected" ] || fail "lintian: $unexpected"
    echo "package lintian-clean: $(basename "$deb")"
done
