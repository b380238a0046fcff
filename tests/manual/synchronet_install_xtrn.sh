#!/usr/bin/env bash
# By hand, not by ctest: the door put into a running Synchronet with its own installer,
# then two callers playing it at once over telnet, as docs/bbs.md's Synchronet recipe has
# it. Needs a Synchronet that runs as its own user (the owner of SBBS's ctrl folder) with
# its telnet server on 127.0.0.1:PORT, the door installed (/usr/games/craps or
# /opt/craps/bin/craps), tmux and inetutils telnet; run as root.
#
#   tests/manual/synchronet_install_xtrn.sh [SBBS [PORT]]     (/bbs/sbbs 2323)
#
# The callers are two users made for each try with makeuser (security level 50, so no
# system password is asked), named by the try's time (TryDDHHMMA and TryDDHHMMB: the
# door allows a player three plays a day), password "crapstry1". It:
#   1. makes the door's folder /bbs/doors/craps as step 1 of the recipe does (the scripts,
#      install-xtrn.ini, node1.cfg to node3.cfg: node 4 is left without one), given to
#      Synchronet's user;
#   2. runs "jsexec install-xtrn /bbs/doors/craps" as that user, answering Y, and checks
#      ctrl/xtrn.ini for the door (Standard I/O, DOOR.SYS, multiple users) and the event;
#   3. calls twice at once (nodes 1 and 2): login, X, the section, the door, a bet, Q;
#   4. checks CRAPS.LOG has both visits, each back at the BBS (status 0), and the
#      player file both players;
#   5. runs sbbs-door for node 4, which has no configuration: the caller's line.
# It leaves the door's folder, ctrl/xtrn.ini.before-try and the entries in place; the callers' tmux panes are on
# the socket "craps-sbbs-try" until they have played.
set -euo pipefail
stamp=$(date +%d%H%M)
one=Try${stamp}A two=Try${stamp}B
sbbs=${1:-/bbs/sbbs}
port=${2:-2323}
door=/bbs/doors/craps
here=$(cd "$(dirname "$0")/../.." && pwd)
user=$(stat -c %U "$sbbs/ctrl")
[ "$user" != root ] || { echo "synchronet_install_xtrn.sh: $sbbs/ctrl belongs to root: run Synchronet as its own user" >&2; exit 2; }
EX=/usr/share/doc/craps/examples; [ -d "$EX" ] || EX=/opt/craps/share/doc/craps/examples
[ -d "$EX" ] || EX=$here/examples
tmux=(tmux -L craps-sbbs-try -f /dev/null)
trap '"${tmux[@]}" kill-server 2>/dev/null || true' EXIT
step() { printf '\n== %s\n' "$*"; }
as_bbs() { setpriv --reuid "$user" --regid "$user" --init-groups env HOME="$sbbs" SBBSCTRL="$sbbs/ctrl" "$@"; }

step "1. the door's folder, given to $user"
mkdir -p "$door" && cd "$door"
cp "$EX/synchronet/sbbs-door" "$EX/synchronet/sbbs-maintenance" "$EX/synchronet/install-xtrn.ini" .
chmod +x sbbs-door sbbs-maintenance
for n in 1 2 3; do
    sed "s#/bbs/sbbs/node1/#$sbbs/node$n/#" "$EX/synchronet/node1.cfg" > "node$n.cfg"
done
rm -f node4.cfg
chown -R "$user": "$door"
ls -l "$door"

step "2. jsexec install-xtrn $door, as $user"
for name in "$one" "$two"; do
    as_bbs "$sbbs/exec/makeuser" "$name" -P crapstry1 -R "$name Caller" -S 50 -B 01/01/90 \
        -N "$name@example.org" -L Loopback -G M -T 555-0100 -A "1 Loop St" -Z 00000 >/dev/null || true
done
# Entries of an earlier try go first (xtrn.ini kept as xtrn.ini.before-try), so that what
# is checked below is what the installer wrote; asked again, it would ask for a new code.
cp -p "$sbbs/ctrl/xtrn.ini" "$sbbs/ctrl/xtrn.ini.before-try"
awk '/^\[/ { skip = ($0 ~ /^\[prog:[A-Z0-9_-]*:CRAPS\]$/ || $0 == "[event:CRAPSMNT]") } !skip' \
    "$sbbs/ctrl/xtrn.ini.before-try" > "$sbbs/ctrl/xtrn.ini"
(cd "$sbbs/exec" && { yes || true; } | as_bbs ./jsexec install-xtrn "$door")
awk '/^\[prog:[A-Z]*:CRAPS\]$|^\[event:CRAPSMNT\]$/ { on = 1; print; next } /^\[/ { on = 0 } on' "$sbbs/ctrl/xtrn.ini"
settings=$(awk '/^\[prog:[A-Z]*:CRAPS\]$/ { on = 1; next } /^\[/ { on = 0 } on && /^[ \t]*settings[ \t]*=/ { sub(/^[^=]*=[ \t]*/, ""); print }' "$sbbs/ctrl/xtrn.ini")
(( (settings & 0x4000) && (settings & 0x4) && (settings & 0x1) )) || { echo "the door's entry is not native, Standard I/O and multi-user: $settings" >&2; exit 1; }
sleep 5   # ctrl/recycle: Synchronet reloads its configuration when no node is in use

# A caller in a tmux pane: answers the BBS's and the door's prompts as they come, until
# the door's entry has been played and the program list is back.
screen() { "${tmux[@]}" capture-pane -p -t "$1"; }
key() { "${tmux[@]}" send-keys -t "$1" "${@:2}"; }
call() {
    local pane=$1 name=$2 state=login s i
    "${tmux[@]}" new-session -d -s "$pane" -x 80 -y 25 "env LANG=C.UTF-8 TERM=xterm-256color telnet 127.0.0.1 $port"
    for i in $(seq 240); do
        sleep 0.5
        s=$(screen "$pane")
        last=$(grep -v '^[[:space:]]*$' <<<"$s" | tail -1)
        case $state:$last in
        login:*Login:*) key "$pane" "$name" Enter ;;
        login:*Password:*) key "$pane" crapstry1 Enter; state=menu ;;
        menu:*'Hit a key'* | menu:*'[Quit]:'* | menu:*'[Yes] No'* | menu:*'Yes [No]'*) key "$pane" Enter ;;
        menu:*Main*) key "$pane" x ;;
        menu:*'Which, Quit or'*) key "$pane" "$(grep -m1 ': Games' <<<"$s" | sed 's/^ *\([0-9]*\):.*/\1/')"; state=list ;;
        list:*'Which or Quit:'*)
            key "$pane" "$(grep -m1 '│ Craps$' <<<"$s" | sed 's/^ *\([0-9]*\) .*/\1/')" Enter; state=door ;;
        door:*'(Y/N):'*) key "$pane" y Enter ;;
        door:*'Press [ENTER]'*) key "$pane" Enter ;;
        door:*'Enter Choice:'*) key "$pane" p Enter; state=bet ;;
        bet:*'to Quit >'*) key "$pane" 10 Enter; state=play ;;
        play:*'Do you cover'*) key "$pane" n Enter ;;
        play:*'Press [ENTER]'*) key "$pane" Enter ;;
        play:*'to Quit >'*) key "$pane" q Enter; state=quit ;;
        quit:*'Press [ENTER]'*) key "$pane" Enter ;;
        quit:*'Enter Choice:'*) key "$pane" q Enter ;;
        quit:*'Which or Quit:'*) echo "$name: played, and back at Synchronet's program list"; return 0 ;;
        esac
    done
    echo "$name: stuck ($state) at:"; screen "$pane"; return 1
}

step "3. two callers at once"
call one "$one" > "$door/.try-one" 2>&1 &
first=$!
sleep 4
call two "$two" > "$door/.try-two" 2>&1 &
second=$!
status=0
wait "$first" || status=1
wait "$second" || status=1
cat "$door/.try-one" "$door/.try-two"; rm -f "$door/.try-one" "$door/.try-two"
[ "$status" -eq 0 ]
"${tmux[@]}" kill-server   # both hang up at the program list: Synchronet logs them off
sleep 3

step "4. what the door kept"
cat "$door/CRAPS.LOG"
for name in "$one" "$two"; do
    grep -q "	$name	COM1 .*	returned	0$" "$door/CRAPS.LOG" || { echo "no visit of $name back at the BBS in CRAPS.LOG" >&2; exit 1; }
    grep -aq "$name" "$door/CRAPSUSR.DAT" || { echo "$name is not in the player file" >&2; exit 1; }
done
# Synchronet's list of the day's logons: the user, the node, the connection, the times.
tail -n 2 "$(ls -t "$sbbs"/data/logs/*.lol | head -1)"
ls -l "$door"

step "5. a node without a configuration (node 4), as Synchronet would start it"
(cd "$door" && as_bbs ./sbbs-door 4) && { echo "sbbs-door 4 did not refuse" >&2; exit 1; }
tail -n 1 "$door/node4.stderr"
echo "synchronet_install_xtrn.sh: the installer's entry works; two callers played it at once"
