#!/bin/sh
# Films every help video again: data/Help/<k>.mp4 from tools/helpvideo/scripts/<k>.script.
# Needs a built tree (default build/release); playing the game never needs this.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
cmake --build "$build" --target vaelgrim-helpvideo
mkdir -p "$root/data/Help"
for script in "$root"/tools/helpvideo/scripts/*.script; do
    k=$(basename "$script" .script)
    SDL_VIDEODRIVER=dummy "$build/tools/helpvideo/vaelgrim-helpvideo" --script "$script" --out "$root/data/Help/$k.mp4" --language English
done
