#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any
# is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev git
  qt6-base-dev qt6-multimedia-dev libxcb1-dev pkg-config
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  xvfb xauth evilwm xdotool x11-apps imagemagick fonts-dejavu-core
  iproute2 util-linux python3
  xfonts-base # evilwm will not start without the X core fonts
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
