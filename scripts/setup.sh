#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when they are all present.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
    libicu-dev nlohmann-json3-dev
    libssl-dev zlib1g-dev libdeflate-dev
    libxml2-dev libexpat1-dev libpugixml-dev libxml2-utils pngcheck
    libcurl4-openssl-dev curl
    libglib2.0-dev dbus-daemon libmount-dev inotify-tools
    libcairo2-dev libpixman-1-dev
    libpango1.0-dev libfontconfig-dev fonts-dejavu-core
    libpng-dev libjpeg-dev libgif-dev
    libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxrender-dev libxi-dev
    xvfb xdotool xclip xcompmgr openbox x11-utils
    libtag1-dev sox lame id3v2 eyed3 python3-mutagen ffmpeg flac vorbis-tools
    atomicparsley opus-tools libogg-dev wavpack
    libpcre2-dev python3-srt libsqlite3-dev
    liblua5.4-dev fp-compiler
    libsoxr0
    desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
