#!/usr/bin/env bash
# Installs the Debian packages that are missing, with sudo when not run as root.
#   scripts/setup.sh run    what building and playing need: compiler, CMake, libraries, fonts
#   scripts/setup.sh test   that and the tools the tests need (the default)
# The tests' private sound server is a PipeWire where PipeWire already serves the sound
# (pipewire and pipewire-pulse installed), else a PulseAudio; PELLORA_SOUND_SERVER=pipewire or
# pulseaudio chooses (tests/soundserver/pulse-server.sh makes the same choice).
set -euo pipefail
what=${1:-test}
run=(build-essential cmake pkg-config libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
     libjpeg62-turbo-dev libpng-dev libwayland-dev fonts-liberation2 fonts-dejavu-core)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
sound_server=${PELLORA_SOUND_SERVER:-}
if [ -z "$sound_server" ]; then
  sound_server=pulseaudio
  installed pipewire && installed pipewire-pulse && sound_server=pipewire
fi
case $sound_server in
  pipewire) sound=(pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio-utils) ;;
  pulseaudio) sound=(pulseaudio pulseaudio-utils) ;;
  *) echo "PELLORA_SOUND_SERVER must be pipewire or pulseaudio, not $sound_server" >&2; exit 2 ;;
esac
tests=(libgtest-dev googletest xvfb xauth libxtst-dev x11-utils
       openbox  # the window manager the smoke test enters full screen under
       i3-wm  # a tiling window manager, which never minimises (tests/smoke/tiling.sh)
       weston libegl-mesa0 libgl1-mesa-dri  # a Wayland desktop and its client side (wayland.sh)
       sway jq  # a Wayland desktop with a full screen of its own, and its tree read (sway.sh)
       "${sound[@]}"  # a private sound server the sound is recorded from (tests/soundserver)
       locales  # the sources of the locale with a decimal comma that OConfigTest makes
       git clang-format  # scripts/check-format.sh
       clang libclang-rt-dev)  # clang and its libFuzzer, for scripts/fuzz.sh
case $what in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
