#!/usr/bin/env bash
# The Debian package as a sysop would make it (cpack in the build folder, as the
# package target runs it), taken apart with dpkg: its control fields, the door, the
# manual page, the copyright, the changelog and the examples, lintian's verdict, and the
# unpacked door's local visit.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is written to a folder of its own, so that nothing of the build folder
# changes while other tests run.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/out/craps_*.deb)

control=$(dpkg-deb -f "$package")
grep -qx 'Package: craps' <<<"$control"
grep -qx 'Section: games' <<<"$control"
# The shared libraries the door links against, ncursesw's among them.
grep -q '^Depends: .*libncursesw6' <<<"$control" || { echo "$control"; exit 1; }
# The C++ library and the compiler's support library are linked into the door.
if grep -Eq '^Depends: .*(libstdc\+\+|libgcc)' <<<"$control"; then echo "$control"; exit 1; fi
grep -qx 'Suggests: binkd, socat' <<<"$control"
# The version is the project's, so that a rebuilt package of a newer one upgrades.
version=$(sed -n 's/^project(craps_door VERSION \([^ ]*\) .*/\1/p' "$source/CMakeLists.txt")
grep -qx "Version: $version" <<<"$control" || { echo "$control"; exit 1; }

# lintian, as pedantic as it gets, finds no error and no warning (the override file
# names the one spelling the door's callers have always seen).
if command -v lintian >/dev/null; then
    verdict=$(lintian --pedantic "$package" 2>&1 | grep -v 'running with root privileges' || true)
    if grep -q '^[EW]:' <<<"$verdict"; then echo "$verdict"; exit 1; fi
else
    echo "package_test.sh: lintian is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi

# Exactly these files, the door where Debian keeps games' programs, the README and its
# pages compressed.
expected="./usr/games/craps
./usr/share/doc/craps/README.md.gz
./usr/share/doc/craps/changelog.gz
./usr/share/doc/craps/copyright
$(cd "$source" && for page in docs/*.md; do echo "./usr/share/doc/craps/$page.gz"; done)
./usr/share/doc/craps/examples/BBSDEV.DRP
./usr/share/doc/craps/examples/CALLINFO.BBS
./usr/share/doc/craps/examples/CHAIN.TXT
./usr/share/doc/craps/examples/DOOR.SYS
./usr/share/doc/craps/examples/DOOR32.SYS
./usr/share/doc/craps/examples/DORINFO1.DEF
./usr/share/doc/craps/examples/craps.cfg
$(cd "$source" && find examples -mindepth 2 -type f | sed 's|^|./usr/share/doc/craps/|')
./usr/share/doc/craps/examples/make-pcboard-sys
./usr/share/lintian/overrides/craps
./usr/share/man/man6/craps.6.gz"
files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $6}' | sort)
test "$files" = "$(sort <<<"$expected")" || { echo "$files"; exit 1; }

dpkg -x "$package" "$work/root"
root=$work/root/usr
test -x "$root/games/craps"
zcat "$root/share/doc/craps/README.md.gz" | cmp - "$source/README.md"
for page in "$source"/docs/*.md; do
    zcat "$root/share/doc/craps/docs/$(basename "$page").gz" | cmp - "$page"
done
# The changelog in Debian's format, its newest entry this version.
zcat "$root/share/doc/craps/changelog.gz" | head -1 | grep -qx "craps ($version) unstable; urgency=medium"
cmp "$root/share/doc/craps/copyright" "$source/packaging/copyright"
for file in craps.cfg DOOR.SYS DOOR32.SYS CHAIN.TXT BBSDEV.DRP CALLINFO.BBS DORINFO1.DEF make-pcboard-sys; do
    cmp "$root/share/doc/craps/examples/$file" "$source/examples/$file"
done
manual=$(ls "$root"/share/man/man6/craps.6*)
warnings=$( (case $manual in *.gz) zcat "$manual" ;; *) cat "$manual" ;; esac) | groff -man -ww -z 2>&1)
test -z "$warnings" || { echo "$warnings"; exit 1; }

# The unpacked door runs: it says its version, without an argument it refuses with its
# line and status 1, and its local visit in a terminal gets as far as the ANSI question.
cd "$work"
test "$("$root/games/craps" --version)" = "craps (VORMISTADE CRAPS) $version"
status=0
refusal=$("$root/games/craps" </dev/null 2>&1) || status=$?
test "$status" -eq 1
test "$refusal" = "NO CONFIGURATION FILE GIVEN"
mkdir "$work/visit"
tmux -S "$work/tmux" new-session -d -x 80 -y 25 -e TERM=xterm-256color "cd $work/visit && $root/games/craps LOCAL"
trap 'tmux -S "$work/tmux" kill-server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    tmux -S "$work/tmux" capture-pane -p -t 0 2>/dev/null | grep -q 'Do you wish to use ANSI graphics? (Y/N):' && break
    sleep 0.1
done
tmux -S "$work/tmux" capture-pane -p -t 0 | grep -q 'Do you wish to use ANSI graphics? (Y/N):' || {
    tmux -S "$work/tmux" capture-pane -p -t 0
    exit 1
}
echo "package: $(basename "$package"): $(wc -l <<<"$files") files, the door's local visit at its first question"
