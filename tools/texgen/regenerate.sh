#!/usr/bin/env bash
# Redraws every picture of data/Textures from the manifest, and a contact sheet per
# texture group into contact-sheets/ (not shipped). Needs npm only for the icon set,
# which is data: it is installed without running any of its scripts.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${TEXGEN_BUILD_DIR:-$repo/build/texgen}"
icons_pkg="@iconify-json/game-icons@1.2.4"
icons_json="$here/node_modules/@iconify-json/game-icons/icons.json"

if [ ! -f "$icons_json" ]; then
    npm install --prefix "$here" --no-save --no-package-lock --ignore-scripts \
        --no-audit --no-fund "$icons_pkg"
fi

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target texgen

# Start from an empty folder so a picture dropped from the manifest does not linger.
rm -rf "$repo/data/Textures"
mkdir -p "$repo/data/Textures"
"$build/tools/texgen/texgen" --manifest "$here/manifest" --icons "$icons_json" \
    --out "$repo/data/Textures" --sheets "$repo/contact-sheets" --fonts "$repo/data/fonts" "$@"
du -sh "$repo/data/Textures"
