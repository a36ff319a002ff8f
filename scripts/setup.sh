#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when missing.
# Non-interactive, idempotent, and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source
  libexpat1-dev zlib1g-dev libpng-dev libjpeg-dev libsqlite3-dev
  libutf8proc-dev
  libosmesa6-dev libglu1-mesa-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev fonts-liberation2 fonts-dejavu-core
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libwebkit2gtk-4.0-dev libgtk-3-dev
  xvfb xauth openbox
  clang libclang-rt-14-dev clang-format-14 llvm-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
