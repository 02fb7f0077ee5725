#!/usr/bin/env bash
# Generates the map of readers' world picture (resources/Images/WorldMap.png):
# 2000 x 864 pixels, equirectangular, longitude -180..180 left to right,
# latitude 90 N..60 S top to bottom, land from the GSHHG low-resolution
# shorelines (Debian packages gmt and gmt-gshhg-low), a grid every 10 degrees.
# The picture is kept in the repository; run this again to remake it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(realpath -m "${1:-$here/../../resources/Images/WorldMap.png}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# gmt keeps its session files (gmt.history, gmt.conf) in the current folder.
cd "$work"

# Land mask, one cell per pixel (pixel registration), rows top to bottom.
gmt grdlandmask -R-180/180/-60/90 -I0.18/0.1736111111 -r -Dl -A0/0/1 -N0/1/0/1/0 -G"$work/mask.nc"
gmt grd2xyz "$work/mask.nc" -ZTLc > "$work/mask.bin"
# Shorelines as line segments (longitude, latitude), drawn over the land.
gmt coast -R-180/180/-60/90 -Dl -A0/0/1 -W -M > "$work/coast.txt"

mkdir -p "$(dirname "$out")"
/usr/bin/python3 "$here/render_world_map.py" "$work/mask.bin" "$work/coast.txt" "$out"
echo "written $out"
