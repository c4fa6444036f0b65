#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor than its own, or when folders of one
# floor include each other in a loop. The floors, bottom to top, are the table in ARCHITECTURE.md; a
# folder may include its own floor and those below. The pairs that ARCHITECTURE.md lists under "Tied
# pairs" may include each other whatever their floors. Of a loop, the includes named are the fewest
# whose removal leaves the floor without one: the ones that close it.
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
# The includes between two folders of one floor, as "floor folder target file include".
same=""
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
    if [ "$theirs" -eq "$own" ]; then
        same+="$own $folder $target $file $inc"$'\n'
        continue
    fi
    [ "$theirs" -lt "$own" ] && continue
    [ -n "${tied["$rel $inc"]:-}" ] && continue
    echo "$file includes $inc: $target/ (floor $theirs) stands above $folder/ (floor $own)"
    bad=1
done < <(git grep --untracked --full-name -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- 'src/*.cpp' 'src/*.h')

climbs=$bad

# Loops between the folders of one floor: the folders that reach each other through their includes
# form a loop; of the includes between them, the lightest set (fewest includes) whose removal leaves
# no loop is named, each with the folders of its loop.
loops=$(sort <<<"$same" | awk '
function bit(mask, x) { return int(mask / 2 ^ (x - 1)) % 2 }
# Whether the folders of loop c, without the includes of the edges in mask, include in no loop.
function acyclic(c, mask, k,    x, j, indeg, alive, left, moved) {
    left = 0
    for (j = 1; j <= nn; j++) if (loopOf[j] == c) { indeg[j] = 0; alive[j] = 1; left++ }
    for (x = 1; x <= k; x++) if (!bit(mask, x)) indeg[eb[le[x]]]++
    moved = 1
    while (moved) {
        moved = 0
        for (j = 1; j <= nn; j++) {
            if (!alive[j] || indeg[j] > 0) continue
            alive[j] = 0; left--; moved = 1
            for (x = 1; x <= k; x++) if (!bit(mask, x) && ea[le[x]] == j) indeg[eb[le[x]]]--
        }
    }
    return left == 0
}
NF == 5 {
    if (!($2 in id)) { id[$2] = ++nn; name[nn] = $2 }
    if (!($3 in id)) { id[$3] = ++nn; name[nn] = $3 }
    a = id[$2]; b = id[$3]
    if (!((a, b) in w)) { ne++; ea[ne] = a; eb[ne] = b; fl[ne] = $1; w[a, b] = 0 }
    w[a, b]++
    incs[a, b] = incs[a, b] $4 " includes " $5 "\n"
}
END {
    for (i = 1; i <= nn; i++) for (j = 1; j <= nn; j++) r[i, j] = ((i, j) in w) ? 1 : 0
    for (k = 1; k <= nn; k++) for (i = 1; i <= nn; i++) for (j = 1; j <= nn; j++)
        if (r[i, k] && r[k, j]) r[i, j] = 1
    for (i = 1; i <= nn; i++) {
        if (done[i] || !r[i, i]) continue
        members = ""
        for (j = 1; j <= nn; j++)
            if (j == i || (r[i, j] && r[j, i])) { done[j] = 1; loopOf[j] = i; members = members " " name[j] "/" }
        k = 0
        for (e = 1; e <= ne; e++) if (loopOf[ea[e]] == i && loopOf[eb[e]] == i) { le[++k] = e; floor = fl[e] }
        best = -1
        for (mask = 1; mask < 2 ^ k; mask++) {
            weight = 0
            for (x = 1; x <= k; x++) if (bit(mask, x)) weight += w[ea[le[x]], eb[le[x]]]
            if (best >= 0 && weight >= best) continue
            if (acyclic(i, mask, k)) { best = weight; bestMask = mask }
        }
        for (x = 1; x <= k; x++) {
            if (!bit(bestMask, x)) continue
            n = split(incs[ea[le[x]], eb[le[x]]], lines, "\n")
            for (y = 1; y <= n; y++)
                if (lines[y] != "") printf "%s: closes a loop on floor %s between%s\n", lines[y], floor, members
        }
    }
}')
if [ -n "$loops" ]; then
    echo "$loops"
    bad=1
fi

if [ "$bad" -ne 0 ]; then
    [ "$climbs" -ne 0 ] &&
        echo "floors: includes that run up (reach a higher floor through an interface its own folder declares)"
    [ -n "$loops" ] &&
        echo "floors: includes that close a loop on one floor (reach back through an interface the other folder declares)"
    exit 1
fi
echo "floors: every include runs down or stays on its floor, and no floor's folders include each other in a loop"
