#!/bin/sh
# Installs every Debian package the build, the program and the tests need.
# Idempotent and quiet: does nothing when all packages are present.
set -eu

PACKAGES="
cmake ninja-build g++ make pkg-config
qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
libgl-dev libglx-dev libvulkan-dev libqt6opengl6-dev libxkbcommon-dev
libftdi1-dev libsodium-dev libpq-dev libbenchmark-dev
fonts-dejavu-core xvfb xauth poppler-utils desktop-file-utils appstream python3 lintian
postgresql chromium chromium-driver
"
# `install-deps.sh fuzz`: also the compiler and runtime of the fuzzing build.
if [ "${1:-}" = fuzz ]; then
    PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
