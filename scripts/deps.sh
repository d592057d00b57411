#!/usr/bin/env bash
# Installs the Debian packages skirmish builds and runs with, or only the packages named as arguments.
# Idempotent and quiet when all is present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libzip-dev zlib1g-dev libpugixml-dev nettle-dev
  libcurl4-openssl-dev liblua5.4-dev libsqlite3-dev libcpp-httplib-dev
  fonts-noto-cjk fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  xvfb xauth
)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
