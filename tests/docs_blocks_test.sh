#!/usr/bin/env bash
# Every shell block of README.md and docs/*.md run as written, so that a page cannot drift
# from the door (docs/development.md says how a block is marked):
#   ```sh                    run with bash -e under cron's PATH, in a sandbox
#   <!-- not run: WHY -->    just before a ```sh block: shown, not run
#   ```crontab               every command of every line found with the crontab's PATH
# The sandbox stands in for the machine's paths: /opt/craps is an install of this build,
# /usr/games and /usr/share/doc/craps the same door and documents where the package puts
# them, /bbs/ and /etc/logrotate.d/ folders of its own; sudo is left out.
# Usage: docs_blocks_test.sh BUILD_DIR SOURCE_DIR [CMAKE]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cmake=${3:-cmake}
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT

"$cmake" --install "$build" --prefix "$sandbox/opt/craps" >/dev/null
"$cmake" --install "$build" --prefix "$sandbox/usr" >/dev/null
mkdir -p "$sandbox/usr/games" "$sandbox/home" "$sandbox/bbs" "$sandbox/etc/logrotate.d" "$sandbox/src" "$sandbox/blocks"
mv "$sandbox/usr/bin/craps" "$sandbox/usr/games/craps"
# A copy of the source tree, without its builds: a block that builds makes its own.
for entry in "$source"/* "$source"/.ci; do
    case $(basename "$entry") in build | build-*) continue ;; esac
    cp -a "$entry" "$sandbox/src/"
done

# Writes each block of a page to blocks/N.sh or blocks/N.crontab, with its first line's
# number in the page, and the machine's paths turned into the sandbox's.
extract() {
    awk -v out="$sandbox/blocks" -v page="$1" '
        /^<!-- not run:/ { skip = 1; next }
        !inblock && /^```/ {
            inblock = 1; kind = substr($0, 4); start = NR + 1
            keep = (kind == "sh" && !skip) || kind == "crontab"
            if (keep) { n++; file = sprintf("%s/%03d.%s", out, n, kind == "sh" ? "sh" : "crontab");
                        printf "" > file; print page ":" start > (file ".where") }
            skip = 0; next
        }
        inblock && /^```$/ { inblock = 0; if (keep) close(file); keep = 0; next }
        inblock && keep { print >> file; next }
        !inblock && NF { skip = 0 }
    ' "$2"
    for file in "$sandbox"/blocks/*.sh "$sandbox"/blocks/*.crontab; do
        [ -e "$file" ] || continue
        sed -i -e 's/\bsudo //g' -e "s|/opt/craps|$sandbox/opt/craps|g" -e "s|/usr/games|$sandbox/usr/games|g" \
               -e "s|/usr/share/doc/craps|$sandbox/usr/share/doc/craps|g" -e "s|/bbs/|$sandbox/bbs/|g" \
               -e "s|/etc/logrotate.d/|$sandbox/etc/logrotate.d/|g" "$file"
    done
}

# The commands of a crontab's lines (a line of five time fields and a command), each of
# which must be found with cron's PATH or the crontab's own.
check_crontab() {
    local file=$1 where=$2 path=/usr/bin:/bin line command word failed=0
    while IFS= read -r line; do
        case $line in
        PATH=*) path=${line#PATH=}; continue ;;
        '#'* | '' | *=*' '* | [A-Z]*=*) continue ;;
        esac
        command=$(awk '{ $1 = $2 = $3 = $4 = $5 = ""; print }' <<<"$line")
        while IFS= read -r word; do
            case $word in '' | cd | *=*) continue ;; esac
            if ! PATH=$path command -v "$word" >/dev/null; then
                echo "$where: \"$word\" is not found with the crontab's PATH ($path): $line"
                failed=1
            fi
        done < <(sed -e 's/&&/\n/g' -e 's/||/\n/g' -e 's/[;|]/\n/g' <<<"$command" | awk '{
            for (i = 1; i <= NF; i++) if ($i !~ /=/) { print $i; next }
        }')
    done <"$file"
    return "$failed"
}

ran=0 checked=0 failed=0
for page in "$source"/README.md "$source"/docs/*.md; do
    name=${page#"$source"/}
    rm -f "$sandbox"/blocks/*
    extract "$name" "$page"
    for file in "$sandbox"/blocks/*; do
        case $file in *.where | */'*') continue ;; esac
        where=$(cat "$file.where")
        if [[ $file == *.crontab ]]; then
            check_crontab "$file" "$where" || failed=1
            checked=$((checked + 1))
            continue
        fi
        ran=$((ran + 1))
        # Cron's environment, the leanest a door's command or a newcomer's root shell has.
        if ! output=$(cd "$sandbox/src" && env -i PATH=/usr/bin:/bin HOME="$sandbox/home" LANG=C.UTF-8 \
                      bash -e -o pipefail "$file" 2>&1 </dev/null); then
            echo "$where: the block failed:"
            sed 's/^/    | /' "$file"
            echo "  its output:"
            sed 's/^/    > /' <<<"$output" | tail -20
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] || exit 1
echo "docs: $ran shell blocks ran, $checked crontabs checked"
