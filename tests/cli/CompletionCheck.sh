#!/usr/bin/env bash
# Runs the bash completion as bash would for a few command lines and checks what it offers.
set -uo pipefail
tool=$1
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config
# shellcheck source=/dev/null
source "$completion"
failed=0

cat > f.inc << 'END'
{-----Miscellaneous Options-----}
{Round requests up.}
{.$define Round}
  {Round to pages.}
  {.$define RoundPages}
{-----Debugging Options-----}
{Trace every call.}
{.$define Trace}
{A name with a space and a star.}
{$define Odd Name*}
END

# Expect WORDS... -- OFFERED...: the words on the line, the last one being completed.
expect() {
    local -a line=() offered=()
    while [ "$1" != -- ]; do line+=("$1"); shift; done
    shift
    COMP_WORDS=("$tool" "${line[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _corvala_options_cli
    offered=("${COMPREPLY[@]}")
    local want got
    want=$(printf '%s|' "$@")
    got=$(printf '%s|' "${offered[@]}")
    if [ "$want" != "$got" ]; then
        echo "for '${line[*]}': offered $got, expected $want" >&2
        failed=1
    fi
}

expect '' -- list get describe set enable disable reset restore
expect re -- reset restore
expect --dr -- --dry-run
expect get f. -- f.inc
expect get f.inc Ro -- Round RoundPages
expect disable f.inc '' -- Round RoundPages Trace 'Odd Name*'
expect describe f.inc O -- 'Odd Name*'
expect set f.inc Tr -- Trace=
expect set f.inc Trace= -- Trace=on Trace=off
expect set f.inc Trace=of -- Trace=off
expect list f.inc '' --
expect --groups -- --groups
expect --groups '' --
# The groups on the line are the ones the names are read from.
expect --groups 'Debugging' get f.inc '' -- Trace 'Odd Name*'
expect --groups=Debugging get f.inc '' -- Trace 'Odd Name*'
mkdir -p config/Tarnwick/CorvalaGui
printf '[OptionName]\nDebugging Options=\n' > config/Tarnwick/CorvalaGui/options.ini
expect get f.inc R --
expect --no-settings get f.inc R -- Round RoundPages
exit $failed
