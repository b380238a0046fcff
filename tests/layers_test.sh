#!/usr/bin/env bash
# The door's includes point down only, as docs/development.md's code map gives the
# layers, and no logic folder includes a Linux header: each include that breaks either is
# named with its file and line.
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
# What each folder may include besides itself; platform/linux and platform/fake are
# platform's own.
declare -A may=(
    [startup]="commands web league game sysop terminal common platform"
    [commands]="web league game terminal common platform"
    [web]="league game terminal common platform"
    [league]="game terminal common platform"
    [game]="terminal common platform"
    [sysop]="terminal common platform"
    [terminal]="common platform"
    [common]="platform"
    [platform]=""
)
# The one file of the logic that puts the Linux platform together: the program's main().
linux_allowed="startup/main.cpp"
linux_headers='unistd|termios|fcntl|poll|ncurses|ncursesw/[a-z]*|curses|pty|dirent|pwd|grp|utmp|sys/[a-z_]*'
status=0
checked=0
for folder in "${!may[@]}"; do
    while IFS= read -r file; do
        checked=$((checked + 1))
        while IFS=: read -r line text; do
            target=$(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' <<<"$text")
            path=$(sed -n 's/^#include "\([^"]*\)".*/\1/p' <<<"$text")
            if [ "$target" = "$folder" ]; then
                # Within platform/, the Linux and the scripted platform are its own.
                continue
            fi
            if [[ " ${may[$folder]} " != *" $target "* ]]; then
                echo "$file:$line: includes $path, and $folder/ may use only ${may[$folder]:-itself}: includes point down"
                status=1
            elif [[ "$path" == platform/linux/* && "$file" != "$linux_allowed" ]]; then
                echo "$file:$line: includes $path: only $linux_allowed puts the Linux platform together"
                status=1
            fi
        done < <(grep -n '^#include "' "$file" || true)
        if [[ "$file" != platform/linux/* ]]; then
            while IFS=: read -r line text; do
                echo "$file:$line: includes the Linux header ${text#\#include }: only platform/linux may"
                status=1
            done < <(grep -nE "^#include <($linux_headers)\.h>" "$file" || true)
        fi
    done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done
[ "$status" -eq 0 ] && echo "layers: $checked source files, every include pointing down"
exit "$status"
