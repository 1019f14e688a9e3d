#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any
# is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-dev git
  qt6-base-dev qt6-multimedia-dev libxcb1-dev pkg-config
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  xvfb xauth evilwm xdotool x11-apps imagemagick fonts-dejavu-core
  iproute2 util-linux python3
  binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64-win32 desktop-file-utils libxml2-utils shared-mime-info
  openssl
  xfonts-base
  mount
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "not installed: ${missing[*]}; as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
