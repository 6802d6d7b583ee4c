#!/usr/bin/env bash
# Draws the program's pictures into resources/pictures/ with ImageMagick:
# the application icon and the logo for light and dark mode, at 1x, 2x and 3x.
# The PNG files are committed; run again only to change a picture.
set -euo pipefail
OUT="$(dirname "$0")/../resources/pictures"
mkdir -p "$OUT"
icon() { # size file
  local s=$1 r=$(( $1 / 5 )) m=$(( $1 / 32 + 1 ))
  convert -size ${s}x${s} xc:none \
    -fill '#1d4f91' -draw "roundrectangle $m,$m $((s-m-1)),$((s-m-1)) $r,$r" \
    -fill '#f2b233' -draw "circle $((s*3/4)),$((s/4)) $((s*3/4+s/10)),$((s/4))" \
    -fill white -font DejaVu-Sans-Bold -pointsize $(( s * 62 / 100 )) -gravity center -annotate +0+$((s/20)) 'M' \
    "$2"
}
logo() { # scale text-colour file
  local k=$1 w=$(( 240 * $1 )) h=$(( 64 * $1 ))
  convert -size ${w}x${h} xc:none \
    -fill '#1d4f91' -draw "roundrectangle $((4*k)),$((4*k)) $((60*k)),$((60*k)) $((12*k)),$((12*k))" \
    -fill white -font DejaVu-Sans-Bold -pointsize $((40*k)) -gravity northwest -annotate +$((13*k))+$((8*k)) 'M' \
    -fill '#f2b233' -draw "circle $((50*k)),$((14*k)) $((55*k)),$((14*k))" \
    -fill "$2" -font DejaVu-Sans-Bold -pointsize $((30*k)) -annotate +$((72*k))+$((14*k)) 'Merovant' \
    "$3"
}
for k in 1 2 3; do
  sfx=""; [ $k -gt 1 ] && sfx="@${k}x"
  icon $(( 64 * k )) "$OUT/Merovant_Icon$sfx.png"
  logo $k '#1d2733' "$OUT/Merovant_Logo$sfx.png"
  logo $k '#f0f3f7' "$OUT/Merovant_LogoDark$sfx.png"
done
