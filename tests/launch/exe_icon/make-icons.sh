#!/usr/bin/env bash
# Draws the test icon (a blue tile with a yellow diamond and a red dot) with ImageMagick and
# writes the .ico files the test executables are built with. The .ico files are kept in the
# repository; run this again only to change them: tests/launch/exe_icon/make-icons.sh
# Needs ImageMagick 6 (package imagemagick); CONVERT names another convert program.
set -euo pipefail
convert=${CONVERT:-convert}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PNGs without time stamps, so a second run writes the same bytes.
png=(-strip -define png:exclude-chunks=date,time)
"$convert" -size 256x256 xc:none \
    -fill '#2a5d9f' -stroke '#173a66' -strokewidth 12 -draw 'roundrectangle 8,8 247,247 40,40' \
    -fill '#f2c230' -stroke '#8a6a10' -strokewidth 8 -draw 'polygon 128,36 220,128 128,220 36,128' \
    -stroke none -fill '#c8302a' -draw 'circle 128,128 128,100' \
    "${png[@]}" "$work/256.png"
# Images with an alpha channel become 32-bit DIBs; palette images of up to 16 colours 4-bit
# ones and of up to 256 colours 8-bit ones. Only the 256 x 256 image is stored as a PNG.
for size in 8 12 16 32 48; do
    "$convert" "$work/256.png" -resize ${size}x${size} "${png[@]}" "$work/$size.png"
done
palette() { # size colours output
    "$convert" "$work/256.png" -resize "$1x$1" -background '#2a5d9f' -alpha remove \
        -colors "$2" -type palette "$3"
}
palette 16 16 "$work/16-4bit.bmp"
palette 16 200 "$work/16-8bit.bmp"
palette 32 16 "$work/32-4bit.bmp"

"$convert" "$work/16.png" "$work/32-4bit.bmp" "$work/256.png" "$here/three-sizes.ico"
"$convert" "$work/48.png" "$work/32.png" "$here/larger-only.ico"
"$convert" "$work/8.png" "$work/12.png" "$here/smaller-only.ico"
"$convert" "$work/16-4bit.bmp" "$work/16.png" "$work/16-8bit.bmp" "$here/depths.ico"
"$convert" "$work/256.png" "$here/png-only.ico"
