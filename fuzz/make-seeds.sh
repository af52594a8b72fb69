#!/usr/bin/env bash
# Writes the seed corpora: <seed-dir>/<target>/ for every fuzz target, made by the
# library's own writers (make_seeds) and, where ImageMagick is installed, by it too.
# Usage: fuzz/make-seeds.sh [build-dir] [seed-dir]   (defaults build-fuzz, <build-dir>/seeds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seeds=${2:-$build/seeds}

rm -rf "$seeds"
mkdir -p "$seeds"
"$build/fuzz/make_seeds" "$seeds"

convert=/usr/bin/convert  # Debian's ImageMagick, not a stand-in earlier on PATH
[ -x "$convert" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file target option-bytes...: one seed per option byte (octal escapes for printf).
add() {
  local file=$1 target=$2 name
  name=im-$(basename "$file")
  shift 2
  cp "$file" "$seeds/load/$name"
  cp "$file" "$seeds/params/$name"
  for option in "$@"; do
    { printf "\\$option"; cat "$file"; } >"$seeds/$target/$name-$option"
  done
}

alpha="-alpha set -channel A -evaluate set 60% +channel"
picture="-size 21x9 gradient:red-blue ( -size 21x9 gradient:white-black -rotate 90 -resize 21x9! ) -compose multiply -composite"
# PNG: every colour type at each of its depths, plain and interlaced. ImageMagick keeps to
# the type asked only for content that fits it: grey for grey, few colours for a palette.
for spec in 0:1 0:2 0:4 0:8 0:16 2:8 2:16 3:1 3:2 3:4 3:8 4:8 4:16 6:8 6:16; do
  type=${spec%:*} depth=${spec#*:}
  case $type in
    0) fit="-alpha off -colorspace Gray -depth $depth" ;;
    2) fit="-alpha off" ;;
    3) fit="-alpha off -colors $((depth < 8 ? 1 << depth : 200))" ;;
    4) fit="-colorspace Gray $alpha" ;;
    6) fit="$alpha" ;;
  esac
  for interlace in None PNG; do
    out=$work/type$type-$depth-$interlace.png
    # shellcheck disable=SC2086
    "$convert" $picture $fit -define png:color-type=$type -define png:bit-depth=$depth \
      -interlace $interlace "$out" 2>/dev/null || continue
    add "$out" png 0 1
  done
done
# BMP: the bit-field layouts and the larger headers the library's writer does not make.
for subtype in RGB565 RGB555 ARGB4444 ARGB1555; do
  # shellcheck disable=SC2086
  "$convert" $picture -define bmp:subtype=$subtype "BMP:$work/$subtype.bmp"
  add "$work/$subtype.bmp" bmp 0 10
  cp "$work/$subtype.bmp" "$seeds/gfxbitmap/im-$subtype.bmp"
done
# shellcheck disable=SC2086
"$convert" $picture -alpha set "BMP:$work/v5-alpha.bmp"
add "$work/v5-alpha.bmp" bmp 0 10
cp "$work/v5-alpha.bmp" "$seeds/gfxbitmap/im-v5-alpha.bmp"
# shellcheck disable=SC2086
"$convert" $picture -colors 16 -compress RLE "BMP3:$work/rle.bmp"
add "$work/rle.bmp" bmp 0
# Icons of several sizes, and the formats the library only detects.
# shellcheck disable=SC2086
"$convert" $picture -define icon:auto-resize=16,32 "$work/multi.ico"
cp "$work/multi.ico" "$seeds/icon/im-multi.ico"
cp "$work/multi.ico" "$seeds/load/im-multi.ico"
for ext in gif tif pcx tga ppm pgm psd; do
  # shellcheck disable=SC2086
  "$convert" $picture "$work/picture.$ext" 2>/dev/null && cp "$work/picture.$ext" "$seeds/load/im-$ext" &&
    cp "$work/picture.$ext" "$seeds/params/im-$ext"
done
exit 0
