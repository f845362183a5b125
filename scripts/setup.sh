#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
          libjpeg62-turbo-dev libpng-dev libwayland-dev libgtest-dev googletest xvfb xauth libxtst-dev x11-utils
          openbox  # the window manager the smoke test enters full screen under
          i3-wm  # a tiling window manager, which never minimises (tests/smoke/tiling.sh)
          weston libegl-mesa0 libgl1-mesa-dri  # a Wayland desktop and its client side (wayland.sh)
          sway jq  # a Wayland desktop with a full screen of its own, and its tree read (sway.sh)
          pulseaudio pulseaudio-utils  # a private sound server the sound is recorded from (tests/soundserver)
          pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon  # a private PipeWire (tests/soundserver)
          fonts-liberation2 fonts-dejavu-core
          clang-format  # scripts/check-format.sh
          clang libclang-rt-dev)  # clang and its libFuzzer, for scripts/fuzz.sh
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
