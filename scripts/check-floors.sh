#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor than its own. The floors, bottom to
# top, are the table in ARCHITECTURE.md; a folder may include its own floor and those below. The
# pairs that ARCHITECTURE.md lists under "Tied pairs" may include each other whatever their floors.
#   scripts/check-floors.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

doc=ARCHITECTURE.md
[ -f "$doc" ] || { echo "floors: $doc is missing"; exit 1; }

# "| 3 | `render/` | ..." rows give a folder's floor; "| `a/File.cpp` | `b/Other.h` |" rows under
# the "Tied pairs" heading the allowed exceptions.
floors=$(awk -F'|' '/^## /{section=$0} section ~ /Floors/ && $2 ~ /^ *[0-9]+ *$/ {
    gsub(/ /, "", $2); n = split($3, names, "`");
    for (i = 2; i <= n; i += 2) { f = names[i]; sub(/\/$/, "", f); print f, $2 } }' "$doc")
pairs=$(awk -F'|' '/^## /{section=$0} section ~ /Tied pairs/ && $2 ~ /`/ {
    split($2, a, "`"); split($3, b, "`"); print a[2], b[2] }' "$doc")
[ -n "$floors" ] || { echo "floors: no floor table found in $doc"; exit 1; }

declare -A floor_of tied
while read -r name number; do floor_of[$name]=$number; done <<<"$floors"
if [ -n "$pairs" ]; then
    while read -r a b; do tied["$a $b"]=1; tied["$b $a"]=1; done <<<"$pairs"
fi

bad=0
while IFS= read -r file; do
    # "render" for src/render/camera/Camera.h, "main.cpp" for src/main.cpp
    rel=${file#src/}
    folder=${rel%%/*}
    if [ -z "${floor_of[$folder]:-}" ]; then
        echo "$file: its folder '$folder' has no floor in $doc"
        bad=1
    fi
done < <(git ls-files --cached --others --exclude-standard 'src/*.cpp' 'src/*.h')

# Every quoted include of every source file (new ones too), as "file:include".
while IFS= read -r line; do
    file=${line%%:*}
    [[ ${line#*:} =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    rel=${file#src/}
    folder=${rel%%/*}
    target=${inc%%/*}
    [ "$target" = "$folder" ] && continue
    own=${floor_of[$folder]:-}
    theirs=${floor_of[$target]:-}
    # Not one of ours (a system or third-party header), or a folder already reported.
    if [ -z "$own" ] || [ -z "$theirs" ]; then continue; fi
    [ "$theirs" -le "$own" ] && continue
    [ -n "${tied["$rel $inc"]:-}" ] && continue
    echo "$file includes $inc: $target/ (floor $theirs) stands above $folder/ (floor $own)"
    bad=1
done < <(git grep --untracked --full-name -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- 'src/*.cpp' 'src/*.h')

if [ "$bad" -ne 0 ]; then
    echo "floors: includes that run up (reach a higher floor through an interface its own folder declares)"
    exit 1
fi
echo "floors: every include runs down or stays on its floor"
