#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail
PACKAGES=(cmake ninja-build pkg-config g++ qt6-base-dev libgl-dev
          libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
          libgif-dev libdeflate-dev libpng-dev libfontconfig-dev libgtest-dev)
if [ "${1:-}" = "--tests" ]; then
  # ffmpeg/ffprobe read outputs back in tests; gdk-pixbuf-tests ships the GIF conformance suite;
  # the installation test validates the desktop entry and the AppStream file.
  PACKAGES+=(ffmpeg gdk-pixbuf-tests desktop-file-utils appstream)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
