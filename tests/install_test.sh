#!/usr/bin/env bash
# The install as the README gives it, into a fresh prefix, and the installed door run.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [CMAKE]
set -euo pipefail
build=$1
source=$2
cmake=${3:-cmake}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
docs=$prefix/share/doc/craps
test -x "$prefix/bin/craps"
test -x "$docs/examples/make-pcboard-sys"
# Every example script (a file that starts with #!) is installed as a program, so that a
# sysop's copy runs as it is; every other example file is not.
while IFS= read -r -d '' example; do
    installed=$docs/${example#"$source"/}
    if [ "$(head -c 2 "$example")" = '#!' ]; then
        test -x "$installed" || { echo "install_test.sh: ${example#"$source"/} is a script installed without its x bit"; exit 1; }
    else
        test ! -x "$installed" || { echo "install_test.sh: ${example#"$source"/} is installed as a program"; exit 1; }
    fi
done < <(find "$source/examples" -type f -print0)
zcat "$prefix/share/man/man6/craps.6.gz" | cmp - "$source/man/craps.6"
for file in README.md CHANGELOG.md LICENSE $(cd "$source" && ls docs/*.md) examples/craps.cfg examples/DOOR.SYS examples/CALLINFO.BBS examples/DORINFO1.DEF; do
    cmp "$docs/$file" "$source/$file"
done

# The installed door runs: without an argument it refuses with its one line and status 1,
# and leaves no file behind.
mkdir "$prefix/empty" && cd "$prefix/empty"
status=0
refusal=$("$prefix/bin/craps" </dev/null 2>&1) || status=$?
test "$status" -eq 1
test "$refusal" = "NO CONFIGURATION FILE GIVEN"
test -z "$(ls -A)"

# The generator writes the one 128-byte record.
"$docs/examples/make-pcboard-sys" "$prefix/PCBOARD.SYS"
test "$(wc -c <"$prefix/PCBOARD.SYS")" -eq 128
echo "installed: bin/craps, share/man/man6/craps.6.gz, share/doc/craps/README.md, docs/ and examples/"
