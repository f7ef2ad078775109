#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# As root it installs what is missing; otherwise it prints the one command to run.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev qt6-translations-l10n
    libicu-dev libxlsxwriter-dev libsodium-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    postgresql fonts-wqy-zenhei fonts-noto-cjk fonts-dejavu-core poppler-utils xvfb xauth
    openbox xdotool
    zlib1g-dev
    libsqlite3-dev postgresql-client sqlite3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
