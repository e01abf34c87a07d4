#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample game need.
# Only missing packages are installed; apt-get update runs once, and only then.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev fonts-ipafont-mincho fonts-ipafont-gothic
  libpng-dev zlib1g-dev
  libogg-dev libvorbis-dev libmpg123-dev vorbis-tools
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libpixman-1-dev
  libspeechd-dev libespeak-ng-dev
  xvfb xauth imagemagick xdotool
  clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then missing+=("$p"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install_deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install_deps: missing packages: ${missing[*]}" >&2
    echo "install_deps: not root and no sudo; install them and run again" >&2
    exit 1
  fi
fi

echo "install_deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
