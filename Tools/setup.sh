#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Quiet and quick
# when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++
    libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev libjpeg-dev
    libpng-dev libtiff-dev libwebp-dev libgif-dev libgdk-pixbuf-2.0-dev libflac-dev libsoxr-dev
    libsndfile1-dev libmpg123-dev libopenmpt-dev libfluidsynth-dev timgm6mb-soundfont
    liblua5.1-0-dev libtinyxml-dev libminizip-dev libvorbis-dev
    libboost-dev libboost-iostreams-dev
    libgl-dev libglu1-mesa-dev libgtest-dev libx11-dev
    xvfb xauth xdotool imagemagick fonts-dejavu-core zip p7zip-full python3
    sox flac vorbis-tools lame mpg123 openmpt123 fluidsynth
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# gdk-pixbuf finds its loaders through a cache that its package's install
# writes; make it when it is missing or lacks the loaders the game uses.
refresh_pixbuf_loaders()
{
    local query=/usr/lib/$(gcc -print-multiarch)/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders
    local cache
    cache=$(dirname "$query")/2.10.0/loaders.cache
    [[ -x $query ]] || return 0
    if ! grep -q '"xpm"' "$cache" 2>/dev/null || ! grep -q '"tga"' "$cache"; then
        "${sudo_cmd[@]}" "$query" --update-cache
    fi
}

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
if [[ ${#missing[@]} -eq 0 ]]; then
    refresh_pixbuf_loaders
    exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
refresh_pixbuf_loaders
