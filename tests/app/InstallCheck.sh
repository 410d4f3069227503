#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and a packager need is there and valid.
set -euo pipefail
build=$1
if [ "${2:-with-help}" = no-help ]; then
    echo "skipped: chmcmd (Debian fp-utils) was not found at configure time, so no help file was built" >&2
    exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" > /dev/null
id=org.tarnwick.CorvalaOptions
program=libexec/corvala-options/CorvalaOptions
tool=libexec/corvala-options/corvala-options-cli
for file in $program $program.chm $tool share/man/man1/corvala-options-cli.1.gz share/bash-completion/completions/corvala-options-cli share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/man/man1/CorvalaOptions.1.gz \
            share/doc/corvala-options/copyright share/doc/corvala-options/changelog.gz \
            share/doc/corvala-options/examples/SampleOptions.inc; do
    [ -s "$prefix/$file" ] || fail "missing: $file"
done
for installed in $program $tool; do
    link=bin/$(basename $installed)
    [ "$(readlink "$prefix/$link")" = ../$installed ] || fail "$link is not the link"
    grep -qx "$prefix/$link" "$build/install_manifest.txt" || fail "$link is not in the install manifest"
done
"$prefix/bin/corvala-options-cli" --version | grep -q '^corvala-options-cli ' || fail "the tool does not run"
[ "$(head -c 4 "$prefix/$program.chm")" = ITSF ] || fail "the help file is not compiled help"
for gz in share/man/man1/CorvalaOptions.1.gz share/man/man1/corvala-options-cli.1.gz share/doc/corvala-options/changelog.gz; do
    gzip -t "$prefix/$gz" || fail "$gz is not gzip"
done

for installed in $program $tool; do
    sections=$(readelf -SW "$prefix/$installed")
    for section in .symtab .comment .debug_info; do
        ! grep -qF " $section " <<< "$sections" || fail "installed $installed still has $section"
    done
done

# Fonts differ between desktops, so the icon must not depend on one.
! grep -q '<text' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon uses text"
for size in 16 24 32 48; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -s "$png" ] || fail "missing: the $size px icon"
    # The PNG header holds width and height as big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width $height" = "$size $size" ] || fail "the $size px icon is ${width}x$height"
done

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" > /dev/null
fi
if command -v man > /dev/null; then
    for page in CorvalaOptions corvala-options-cli; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "the manual page $page has warnings: $warnings"
    done
fi
echo "install tree complete"
