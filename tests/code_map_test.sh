#!/usr/bin/env bash
# The code map of docs/development.md names every source file, and no file that is gone.
# Usage: code_map_test.sh SOURCE_DIR
set -euo pipefail
source=$1
map=$source/docs/development.md
cd "$source"
# What the map lists: the first `path` of each "- `path`: ..." line.
named=$(sed -n 's/^- `\([^`]*\.\(cpp\|h\)\)`:.*/\1/p' "$map" | sort -u)
present=$(find commands common game league platform startup sysop terminal web bench fuzz tests/support \
               -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
missing=$(comm -23 <(echo "$present") <(echo "$named"))
gone=$(comm -13 <(echo "$present") <(echo "$named"))
status=0
if [ -n "$missing" ]; then
    echo "docs/development.md's code map leaves out (add a line \"- \`PATH\`: what it holds\"):"
    sed 's/^/  /' <<<"$missing"
    status=1
fi
if [ -n "$gone" ]; then
    echo "docs/development.md's code map names files that are no more:"
    sed 's/^/  /' <<<"$gone"
    status=1
fi
[ "$status" -eq 0 ] && echo "code map: $(wc -l <<<"$present") source files, each named"
exit "$status"
