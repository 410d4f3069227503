#!/usr/bin/env bash
# The help sources hold together: plain ASCII (the viewer ignores declared encodings), every link lands on a
# compiled page, each page's footer matches the contents, and the compiled file carries its search and index.
set -euo pipefail
help=$1
chm=$(realpath "$2")
fail() { echo "$*" >&2; exit 1; }
cd "$help"

files=$(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^$/d;p}' CorvalaOptions.hhp)
grep -qx 'Full-text search=Yes' CorvalaOptions.hhp || fail "full-text search is off"
index=$(sed -n 's/^Index file=//p' CorvalaOptions.hhp)
[ -n "$index" ] && [ -s "$index" ] || fail "no index file"

pages=$(grep '\.html$' <<< "$files")
for source in $files toc.hhc "$index"; do
    [ -f "$source" ] || fail "listed but missing: $source"
    ! LC_ALL=C grep -n '[^[:print:][:space:]]' "$source" || fail "$source is not plain ASCII"
done

targets() { grep -oE '(href|value)="[^"#]+\.html' "$1" | sed 's/.*"//'; }
for source in $pages toc.hhc "$index"; do
    for target in $(targets "$source"); do
        grep -qx "$target" <<< "$pages" || fail "$source links to $target, which is not compiled"
    done
done

# The contents as name|page pairs; every footer lists the same, the first entry as "Contents".
contents=$(grep -o 'name="Name" value="[^"]*"><param name="Local" value="[^"]*"' toc.hhc |
    sed -E 's/.*value="([^"]*)".*value="([^"]*)"/\1|\2/' | sed '1s/^[^|]*/Contents/')
for page in $pages; do
    grep -q 'http-equiv="Content-Type"' "$page" || fail "$page declares no encoding the viewer reads"
    footer=$(sed -n '/class="footer"/,/<\/p>/p' "$page" | grep -o '<a href="[^"]*">[^<]*</a>' |
        sed -E 's/<a href="([^"]*)">([^<]*)<\/a>/\2|\1/')
    [ "$footer" = "$contents" ] || fail "the footer of $page does not match the contents:"$'\n'"$footer"
done
for page in $pages; do
    grep -q "value=\"$page\"" toc.hhc || fail "$page is not in the contents"
done

for entry in '/$FIftiMain' "/$index" '/$WWKeywordLinks/BTree'; do
    grep -aqF "$entry" "$chm" || fail "the compiled help lacks $entry"
done
echo "help sources consistent"
