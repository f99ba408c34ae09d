#!/usr/bin/env bash
# Fails when a file under src/ or tests/ includes a header of a layer above its own, or
# of another folder of its own layer. The layers, lowest first; folders on one line sit
# side by side and know nothing of each other. The linker keeps the same order for the
# code (each library links only what lies under it); this also catches a header-only
# back reference, which the linker never sees.
#   check-layers.sh [REPO]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

LAYERS='platform/core
platform/display
platform/app
kit
shell
world
saves
worldgen
turn
lifecycle battle mapscreen capital
game'

# tests/<folder> follows its folder's rule; the tests' shared helpers (tests/data) and
# the whole-game tests (tests/e2e) are not layered, nor is src/main.cpp.
folders=()
for d in src tests; do [ -d "$d" ] && folders+=("$d"); done
grep -rnoE --include='*.h' --include='*.cpp' '^#include "[^"]+/[^"]+"' "${folders[@]}" |
    sort -t: -k1,1 -k2,2n |
    awk -v layers="$LAYERS" '
    BEGIN {
        n = split(layers, line, "\n")
        for (i = 1; i <= n; i++) {
            m = split(line[i], names, " ")
            for (j = 1; j <= m; j++) rank[names[j]] = i
        }
    }
    function folder(path,    parts, k) {
        k = split(path, parts, "/")
        if (parts[1] == "platform" && k > 2) return parts[1] "/" parts[2]
        return k > 1 ? parts[1] : ""
    }
    {
        # file:line:#include "x/y.h"
        split($0, f, ":")
        file = f[1]; lineno = f[2]
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/"$/, "", inc)
        own = folder(substr(file, index(file, "/") + 1))
        used = folder(inc)
        if (!(own in rank) || !(used in rank) || own == used) next
        if (rank[used] >= rank[own]) {
            printf "%s:%s: %s/ may not include %s (not under it)\n", file, lineno, own, inc
            bad++
        }
    }
    END {
        if (bad) { printf "%d include(s) against the layers\n", bad; exit 1 }
    }'
