#!/usr/bin/env bash
# The Debian package as a sysop would make it (cpack in the build folder), taken apart
# with dpkg: its control fields, the door, the manual page and the examples, and the door
# run from the unpacked tree.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is made from a copy of the build's install rules in a folder of its own, so
# that nothing of the build folder changes while other tests run.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/out/craps-door_*.deb)

control=$(dpkg-deb -f "$package")
grep -qx 'Package: craps-door' <<<"$control"
grep -qx 'Section: games' <<<"$control"
# The shared libraries the door links against, ncursesw's among them.
grep -q '^Depends: .*libncursesw6' <<<"$control" || { echo "$control"; exit 1; }

dpkg -x "$package" "$work/root"
root=$work/root/usr
test -x "$root/bin/craps"
cmp "$root/share/doc/craps/README.md" "$source/README.md"
for file in craps.cfg DOOR.SYS DOOR32.SYS CALLINFO.BBS DORINFO1.DEF make-pcboard-sys; do
    cmp "$root/share/doc/craps/examples/$file" "$source/examples/$file"
done
manual=$(ls "$root"/share/man/man6/craps.6*)
warnings=$( (case $manual in *.gz) zcat "$manual" ;; *) cat "$manual" ;; esac) | groff -man -ww -z 2>&1)
test -z "$warnings" || { echo "$warnings"; exit 1; }

# The unpacked door runs: without an argument it refuses with its one line and status 1.
status=0
refusal=$("$root/bin/craps" </dev/null 2>&1) || status=$?
test "$status" -eq 1
test "$refusal" = "NO CONFIGURATION FILE GIVEN"
echo "package: $(basename "$package"), $(dpkg-deb -c "$package" | wc -l) entries"
