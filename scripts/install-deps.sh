#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Does nothing (and needs no network) when everything is already present.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev
    libcairo2-dev libpango1.0-dev librsvg2-dev libfontconfig-dev
    libsqlite3-dev libsqlitecpp-dev sqlite3
    libpugixml-dev libfmt-dev nlohmann-json3-dev libjpeg-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
