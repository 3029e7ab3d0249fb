#!/usr/bin/env bash
# Installs what building, playing and testing Ostrel need on Debian 12,
# only what is missing (with sudo when not root). Extra package names given
# as arguments are installed too (the further checks name what they need).
set -euo pipefail
packages=(build-essential cmake pkg-config gzip gettext libsdl2-dev zlib1g-dev console-data libgtest-dev googletest
          libavcodec-dev libavformat-dev libavutil-dev ffmpeg
          xvfb xauth xdotool x11-utils imagemagick openbox bash-completion python3 "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing these packages needs root: run this again as root, or install sudo." >&2
    exit 1
  fi
  sudo="sudo"
fi
$sudo apt-get update
# console-data asks about keymaps unless told not to.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
