#!/bin/sh
# Measures data/DrawnSizes.txt, the largest size each picture is drawn at, in
# 1280x720 units: the tests of a build folder (the whole games, every screen's shots at
# both sizes and in both languages) and the played visit of the memory benchmark run
# with VAELGRIM_DRAWN_SIZES set, and each picture keeps the largest size any of them drew
# it at. Run it on a Release build after a screen changes how large it draws a picture:
# start-up keeps every listed picture in no more pixels than that.
#   tools/drawnsizes/measure.sh [BUILD_DIR] [CTEST_ARGS...]
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/data/DrawnSizes.txt"
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
(cd "$build" && VAELGRIM_DRAWN_SIZES="$raw" ctest -j"${JOBS:-6}" "$@" >/dev/null) || echo "some tests failed; their runs count all the same" >&2
VAELGRIM_DRAWN_SIZES="$raw" "$build/bench/vaelgrim-bench" --benchmark_filter=PeakMemoryOfAPlay >/dev/null
awk -F'\t' 'NF == 3 { if ($2 > w[$1]) w[$1] = $2; if ($3 > h[$1]) h[$1] = $3 }
    END { for (k in w) printf "%s\t%.1f\t%.1f\n", k, w[k] + 0.05, h[k] + 0.05 }' "$raw" | LC_ALL=C sort > "$table.new"
mv "$table.new" "$table"
echo "$(wc -l < "$table") pictures measured into $table"
