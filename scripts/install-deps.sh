#!/usr/bin/env bash
# Installs, without questions, only the Debian packages this project needs and that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri libgles-dev
  libbullet-dev libbullet-extras-dev libsqlite3-dev libglm-dev libstb-dev
  nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev espeak-ng
  dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
