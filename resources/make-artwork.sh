#!/usr/bin/env bash
# Regenerates Lumvane's bundled artwork (PNG pictures, MP4 clips, app icon).
# Needs ImageMagick 6 (convert), ffmpeg with libx264, python3 and the DejaVu fonts.
# Usage: resources/make-artwork.sh [output-dir]   (defaults to this folder)
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE}"
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

export LC_ALL=C
export SOURCE_DATE_EPOCH=0
export MAGICK_THREAD_LIMIT=1   # keeps pixel output stable run to run

FONTDIR=/usr/share/fonts/truetype/dejavu
F_BOLD="$FONTDIR/DejaVuSans-Bold.ttf"
F_REG="$FONTDIR/DejaVuSans.ttf"
F_COND="$FONTDIR/DejaVuSansCondensed-Bold.ttf"
F_LIGHT="$FONTDIR/DejaVuSans-ExtraLight.ttf"
for f in "$F_BOLD" "$F_REG" "$F_COND" "$F_LIGHT"; do
  [[ -f "$f" ]] || { echo "missing font: $f" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick 'convert' not found" >&2; exit 1; }
command -v ffmpeg  >/dev/null || { echo "ffmpeg not found" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 not found" >&2; exit 1; }

# Palette
TEXT="#eef1f4"      # light text on black
MUTED="#8d99a6"     # secondary text / strokes
LASER="#ff3d2e"     # beam red
LASER_HI="#ff8a70"  # beam core highlight
ACCENT="#35c2ff"    # glass / lens blue
PANEL="#1b2026"     # button face
EDGE="#3a434d"      # button border

# Write a PNG without timestamps or other run-dependent chunks.
png_out() { # <convert args...> <outfile>
  local out="${@: -1}"
  convert "${@:1:$#-1}" -strip \
    -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt \
    "PNG32:$out"
}

# ---------------------------------------------------------------------------
# vesktelvarisheader.png 611x206: wordmark with a laser beam underneath
# ---------------------------------------------------------------------------
make_header() {
  local W=611 H=206
  # beam layer (blurred glow + crisp core), emitter on the left, reticle right
  convert -size ${W}x${H} xc:none \
    -stroke "$LASER" -strokewidth 8 -draw "line 40,150 560,150" \
    -channel A -blur 0x5 +channel "$TMP/glow.png"
  convert -size ${W}x${H} xc:none \
    -stroke "$LASER" -strokewidth 2 -draw "line 40,150 560,150" \
    -stroke "$LASER_HI" -strokewidth 1 -draw "line 44,150 556,150" \
    -fill "$LASER" -stroke none -draw "circle 40,150 40,155" \
    -fill none -stroke "$TEXT" -strokewidth 2 -draw "circle 572,150 572,162" \
    -stroke "$TEXT" -strokewidth 2 \
      -draw "line 572,132 572,142" -draw "line 572,158 572,168" \
      -draw "line 554,150 564,150" -draw "line 580,150 590,150" \
    -fill "$LASER" -stroke none -draw "circle 572,150 572,153" \
    "$TMP/beam.png"
  png_out -size ${W}x${H} xc:none \
    "$TMP/glow.png" -composite "$TMP/beam.png" -composite \
    -font "$F_BOLD" -pointsize 76 -kerning 11 -fill "$TEXT" \
      -gravity north -annotate +0+34 "TELVARIS" \
    -font "$F_REG" -pointsize 15 -kerning 6 -fill "$MUTED" \
      -gravity north -annotate +0+170 "KORRUND  ·  LENS CONTROL" \
    "$OUT/vesktelvarisheader.png"
}

# Polar helper: pol <cx> <cy> <r> <deg>  -> "x,y" (screen coords, y down)
pol() { awk -v cx="$1" -v cy="$2" -v r="$3" -v d="$4" \
  'BEGIN{a=d*atan2(0,-1)/180; printf "%.2f,%.2f", cx+r*cos(a), cy+r*sin(a)}'; }

# Curved arrow as one filled polygon (a ring sector with a head at the end).
# arrow_arc <cx> <cy> <r> <from-deg> <to-deg> <band-width>  -> "polygon ..."
# (Filled outline rather than a stroked open path: IM6 closes thick open
# strokes with a chord.)
arrow_arc() {
  local cx=$1 cy=$2 r=$3 a0=$4 a1=$5 w=$6 step=4 a dir hd
  local ro ri outer="" inner=""
  ro=$(awk -v r="$r" -v w="$w" 'BEGIN{print r+w/2}')
  ri=$(awk -v r="$r" -v w="$w" 'BEGIN{print r-w/2}')
  (( a1 > a0 )) && dir=1 || dir=-1
  for (( a = a0; dir * (a1 - a) > 0; a += dir * step )); do
    outer+="$(pol "$cx" "$cy" "$ro" "$a") "
    inner="$(pol "$cx" "$cy" "$ri" "$a") $inner"
  done
  outer+="$(pol "$cx" "$cy" "$ro" "$a1")"
  inner="$(pol "$cx" "$cy" "$ri" "$a1") $inner"
  hd=$(awk -v l="$(awk -v w="$w" 'BEGIN{print w*2.6}')" -v r="$r" \
    'BEGIN{printf "%.2f", l/r*180/atan2(0,-1)}')
  printf 'polygon %s %s %s %s %s\n' "$outer" \
    "$(pol "$cx" "$cy" "$(awk -v r="$r" -v w="$w" 'BEGIN{print r+w*1.6}')" "$a1")" \
    "$(pol "$cx" "$cy" "$r" "$(awk -v a="$a1" -v h="$hd" -v s="$dir" 'BEGIN{print a+s*h}')")" \
    "$(pol "$cx" "$cy" "$(awk -v r="$r" -v w="$w" 'BEGIN{print r-w*1.6}')" "$a1")" \
    "$inner"
}

# Push-button face used by the home screen buttons.
button_face() { # <w> <h> <out>
  convert -size "$1x$2" xc:none \
    -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 \
    -draw "roundrectangle 1,1 $(( $1 - 2 )),$(( $2 - 2 )) 11,11" \
    -stroke none -fill "$LASER" -draw "roundrectangle 8,14 11,$(( $2 - 15 )) 1,1" \
    "$3"
}

# ---------------------------------------------------------------------------
# homescreeniconlenskitsmall.png 286x62: lens icon + "LENS KIT"
# ---------------------------------------------------------------------------
make_lenskit() {
  local W=286 H=62 cx=42 cy=31
  button_face $W $H "$TMP/btn.png"
  png_out "$TMP/btn.png" \
    -fill none -stroke "$TEXT" -strokewidth 3 -draw "circle $cx,$cy $cx,$(( cy - 21 ))" \
    -stroke "$MUTED" -strokewidth 2 -draw "circle $cx,$cy $cx,$(( cy - 15 ))" \
    -stroke none -fill "$ACCENT" -draw "circle $cx,$cy $cx,$(( cy - 10 ))" \
    -fill "#9be2ff" -draw "circle $(( cx - 3 )),$(( cy - 4 )) $(( cx - 3 )),$(( cy - 7 ))" \
    -fill none -stroke "$TEXT" -strokewidth 1 \
      -draw "$(for a in $(seq 0 30 330); do printf 'line %s %s ' "$(pol $cx $cy 17 $a)" "$(pol $cx $cy 19 $a)"; done)" \
    -stroke none -font "$F_BOLD" -pointsize 24 -kerning 4 -fill "$TEXT" \
      -gravity west -annotate +84+1 "LENS KIT" \
    "$OUT/homescreeniconlenskitsmall.png"
}

# ---------------------------------------------------------------------------
# homescreeniconmonitorsmall.png 267x62: range icon + "RANGE MONITOR"
# ---------------------------------------------------------------------------
make_monitor() {
  local W=267 H=62
  button_face $W $H "$TMP/btn.png"
  convert -size ${W}x${H} xc:none -stroke "$LASER" -strokewidth 4 \
    -draw "line 26,24 58,24" -channel A -blur 0x2 +channel "$TMP/mglow.png"
  png_out "$TMP/btn.png" "$TMP/mglow.png" -composite \
    -fill "$TEXT" -stroke none -draw "roundrectangle 19,17 27,31 2,2" \
    -stroke "$LASER" -strokewidth 2 -draw "line 27,24 58,24" \
    -stroke "$TEXT" -strokewidth 3 -draw "line 62,14 62,34" \
    -stroke "$MUTED" -strokewidth 2 \
      -draw "line 23,38 23,48" -draw "line 62,38 62,48" -draw "line 27,43 58,43" \
    -fill "$MUTED" -stroke none \
      -draw "polygon 24,43 30,39.5 30,46.5" -draw "polygon 61,43 55,39.5 55,46.5" \
    -font "$F_COND" -pointsize 19 -kerning 1.5 -fill "$TEXT" \
      -gravity west -annotate +78+1 "RANGE MONITOR" \
    "$OUT/homescreeniconmonitorsmall.png"
}

# ---------------------------------------------------------------------------
# K monogram in a ring; shared by the maker's logo and the about logo.
# k_mark <size> <ring colour> <K colour> <dot colour> <out>
# ---------------------------------------------------------------------------
k_mark() {
  local s=$1 c=$(( $1 / 2 ))
  local r=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.44}')
  local rw=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.045}')
  local kw=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.075}')
  local x0 y0 y1 xm ym x1
  x0=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.37}')
  y0=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.27}')
  y1=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.73}')
  xm=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.40}')
  ym=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.53}')
  x1=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.67}')
  local dr=$(awk -v s="$s" 'BEGIN{printf "%.1f", s*0.045}')
  convert -size ${s}x${s} xc:none \
    -fill none -stroke "$2" -strokewidth "$rw" -draw "circle $c,$c $c,$(awk -v c=$c -v r=$r 'BEGIN{print c-r}')" \
    -stroke "$3" -strokewidth "$kw" -draw "stroke-linecap round" -draw "stroke-linejoin round" \
      -draw "line $x0,$y0 $x0,$y1" \
      -draw "line $xm,$ym $x1,$y0" -draw "line $xm,$ym $x1,$y1" \
    -stroke none -fill "$4" \
      -draw "circle $x1,$y0 $(awk -v x=$x1 -v d=$dr 'BEGIN{print x+d}'),$y0" \
    "$5"
}

# ---------------------------------------------------------------------------
# homekorrundlogo.png 125x100: mark + "KORRUND"
# ---------------------------------------------------------------------------
make_korrund() {
  k_mark 64 "$MUTED" "$TEXT" "$LASER" "$TMP/kmark.png"
  png_out -size 125x100 xc:none \
    "$TMP/kmark.png" -gravity north -geometry +0+4 -composite \
    -font "$F_BOLD" -pointsize 17 -kerning 3 -fill "$TEXT" \
      -gravity north -annotate +1+74 "KORRUND" \
    "$OUT/homekorrundlogo.png"
}

# ---------------------------------------------------------------------------
# mlogostroke.png 200x200: stroked K monogram (about window; mid-tone colours
# so it reads on both light and dark window backgrounds)
# ---------------------------------------------------------------------------
make_mlogo() {
  k_mark 200 "$LASER" "#1f95d6" "$LASER" "$TMP/kbig.png"
  png_out "$TMP/kbig.png" "$OUT/mlogostroke.png"
}

# ---------------------------------------------------------------------------
# calibrateiconsmall.png 78x76: focus ring with two turning arrows
# ---------------------------------------------------------------------------
make_calibrate() {
  local cx=39 cy=38
  local a1 a2
  a1=$(arrow_arc $cx $cy 30 205 318 3)
  a2=$(arrow_arc $cx $cy 30 25 138 3)
  png_out -size 78x76 xc:none \
    -fill none -stroke "$TEXT" -strokewidth 3 -draw "circle $cx,$cy $cx,$(( cy - 20 ))" \
    -stroke "$TEXT" -strokewidth 1.5 \
      -draw "$(for a in $(seq 0 20 340); do printf 'line %s %s ' "$(pol $cx $cy 14 $a)" "$(pol $cx $cy 18 $a)"; done)" \
    -stroke none -fill "$LASER" -draw "circle $cx,$cy $cx,$(( cy - 5 ))" \
    -fill "$ACCENT" -stroke none -draw "$a1" -draw "$a2" \
    "$OUT/calibrateiconsmall.png"
}

# ---------------------------------------------------------------------------
# homescreeniconvesklogosmall.png 77x75: crosshair forming a "T"
# ---------------------------------------------------------------------------
make_vesk() {
  local cx=38.5 cy=37.5
  png_out -size 77x75 xc:none \
    -fill none -stroke "$MUTED" -strokewidth 3 -draw "circle $cx,$cy $cx,4.5" \
    -stroke "$MUTED" -strokewidth 2 \
      -draw "line 2,$cy 10,$cy" -draw "line 67,$cy 75,$cy" -draw "line $cx,67 $cx,74" \
    -stroke none -fill "$TEXT" \
      -draw "rectangle 17,18 60,26" -draw "rectangle 34.5,18 42.5,60" \
    -fill "$LASER" -draw "circle $cx,$cy $cx,33.5" \
    "$OUT/homescreeniconvesklogosmall.png"
}

# ---------------------------------------------------------------------------
# app-icon.png 256x256 and app-icon.ico (16/32/48/256): lens + laser beam
# ---------------------------------------------------------------------------
make_appicon() {
  local S=256 cx=112 cy=128
  # tile background
  convert -size ${S}x${S} gradient:"#27313b"-"#0d1115" \
    \( -size ${S}x${S} xc:black -fill white -draw "roundrectangle 8,8 247,247 44,44" \) \
    -alpha off -compose copy_opacity -composite "$TMP/tile.png"
  # glass: radial gradient clipped to a disc, off-centre highlight
  convert -size 120x120 radial-gradient:"#8fe3ff"-"#08345a" \
    -distort SRT "60,60 1 0 46,44" \
    \( -size 120x120 xc:black -fill white -draw "circle 60,60 60,2" \) \
    -alpha off -compose copy_opacity -composite "$TMP/glass.png"
  # beam glow
  convert -size ${S}x${S} xc:none -stroke "$LASER" -strokewidth 14 \
    -draw "line $cx,$cy 232,$cy" -channel A -blur 0x7 +channel "$TMP/iglow.png"
  convert "$TMP/tile.png" \
    -fill "#2a333d" -stroke "#596573" -strokewidth 4 -draw "circle $cx,$cy $cx,$(( cy - 88 ))" \
    -fill none -stroke "#8d99a6" -strokewidth 3 \
      -draw "$(for a in $(seq 0 10 350); do printf 'line %s %s ' "$(pol $cx $cy 76 $a)" "$(pol $cx $cy 84 $a)"; done)" \
    -fill "#0d1115" -stroke "$TEXT" -strokewidth 5 -draw "circle $cx,$cy $cx,$(( cy - 68 ))" \
    "$TMP/glass.png" -geometry +$(( cx - 60 ))+$(( cy - 60 )) -compose over -composite \
    -fill none -stroke "#ffffff" -strokewidth 4 -draw "ellipse $cx,$cy 48,48 205,245" \
    "$TMP/iglow.png" -composite \
    -stroke "$LASER" -strokewidth 5 -draw "line $cx,$cy 228,$cy" \
    -stroke "$LASER_HI" -strokewidth 2 -draw "line $(( cx + 4 )),$cy 226,$cy" \
    -stroke none -fill "$LASER" -draw "circle $cx,$cy $cx,$(( cy - 9 ))" \
    -fill "#ffd7cf" -draw "circle $cx,$cy $cx,$(( cy - 4 ))" \
    -fill "$LASER_HI" -draw "circle 230,$cy 230,$(( cy - 5 ))" \
    "$TMP/icon256.png"
  png_out "$TMP/icon256.png" "$OUT/app-icon.png"
  local sz
  for sz in 16 32 48; do
    convert "$TMP/icon256.png" -filter Lanczos -resize ${sz}x${sz} -strip "PNG32:$TMP/icon$sz.png"
  done
  convert "$TMP/icon16.png" "$TMP/icon32.png" "$TMP/icon48.png" "$OUT/app-icon.png" \
    -depth 8 -strip "$OUT/app-icon.ico"
}

# ---------------------------------------------------------------------------
# app-icon.icns: the macOS icon set, made from app-icon.png. PNG entries:
# 16, 32, 64, 128 and 256 pixels, with the 2x variants of 16, 32 and 128.
# ---------------------------------------------------------------------------
make_icns() {
  local sz
  for sz in 16 32 64 128; do
    png_out "$OUT/app-icon.png" -filter Lanczos -resize ${sz}x${sz} "$TMP/icns$sz.png"
  done
  cp "$OUT/app-icon.png" "$TMP/icns256.png"
  python3 - "$TMP" "$OUT/app-icon.icns" <<'PY'
import struct, sys
tmp, out = sys.argv[1:]
entries = [("icp4", 16), ("ic11", 32), ("icp5", 32), ("ic12", 64), ("ic07", 128), ("ic08", 256), ("ic13", 256)]
body = b""
for kind, size in entries:
    with open(f"{tmp}/icns{size}.png", "rb") as f:
        data = f.read()
    body += kind.encode("ascii") + struct.pack(">I", 8 + len(data)) + data
with open(out, "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY
}

# ---------------------------------------------------------------------------
# MIN-cropped.mp4 / MAX-cropped.mp4 162x196: focus ring turning left (MIN)
# or right (MAX). The ring's tick pattern repeats every 30 degrees and the
# clip turns it by exactly 30 degrees, so the last frame flows into the first.
# ---------------------------------------------------------------------------
CLIP_FRAMES=60   # 2.4 s at 25 fps
make_ring_parts() {
  local c=60
  convert -size 120x120 xc:none \
    -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "circle $c,$c $c,3" \
    -fill "#0b0d10" -stroke none -draw "circle $c,$c $c,$(( c - 44 ))" \
    -fill none -stroke "$TEXT" -strokewidth 2 \
      -draw "$(for a in $(seq 0 30 330); do printf 'line %s %s ' "$(pol $c $c 47 $a)" "$(pol $c $c 55 $a)"; done)" \
    -stroke "$MUTED" -strokewidth 1.5 \
      -draw "$(for a in $(seq 15 30 345); do printf 'line %s %s ' "$(pol $c $c 50 $a)" "$(pol $c $c 55 $a)"; done)" \
    "$TMP/ring.png"
  convert -size 80x80 radial-gradient:"#8fe3ff"-"#08345a" \
    -distort SRT "40,40 1 0 30,28" \
    \( -size 80x80 xc:black -fill white -draw "circle 40,40 40,4" \) \
    -alpha off -compose copy_opacity -composite \
    -fill none -stroke "#ffffff" -strokewidth 2 -draw "ellipse 40,40 26,26 205,245" \
    "$TMP/lens.png"
}

make_clip() { # <MIN|MAX>
  local label=$1 cx=81 cy=84 dir arrow i ang al fr
  local fdir="$TMP/frames-$label"; mkdir -p "$fdir"
  if [[ $label == MIN ]]; then dir=-1; arrow=$(arrow_arc $cx $cy 68 305 238 5)
  else dir=1; arrow=$(arrow_arc $cx $cy 68 235 302 5); fi
  for (( i = 0; i < CLIP_FRAMES; i++ )); do
    ang=$(awk -v i="$i" -v n="$CLIP_FRAMES" -v d="$dir" 'BEGIN{printf "%.4f", d*30*i/n}')
    al=$(awk -v i="$i" -v n="$CLIP_FRAMES" 'BEGIN{printf "%.3f", 0.7+0.3*cos(2*atan2(0,-1)*i/n)}')
    fr=$(printf '%s/f%03d.png' "$fdir" "$i")
    convert -size 162x196 xc:black \
      \( "$TMP/ring.png" -virtual-pixel transparent -distort SRT "$ang" \) \
        -geometry +$(( cx - 60 ))+$(( cy - 60 )) -composite \
      "$TMP/lens.png" -geometry +$(( cx - 40 ))+$(( cy - 40 )) -composite \
      -fill "$LASER" -stroke none \
        -draw "polygon $cx,$(( cy - 56 )) $(( cx - 6 )),$(( cy - 46 )) $(( cx + 6 )),$(( cy - 46 ))" \
        -draw "circle $cx,$cy $cx,$(( cy - 4 ))" \
      -fill "rgba(53,194,255,$al)" -draw "$arrow" \
      -font "$F_BOLD" -pointsize 30 -kerning 3 -fill "$TEXT" \
        -gravity north -annotate +1+150 "$label" \
      -depth 8 -strip "PNG24:$fr"
  done
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -framerate 25 -i "$fdir/f%03d.png" \
    -c:v libx264 -preset veryslow -tune animation -crf 24 -pix_fmt yuv420p \
    -g "$CLIP_FRAMES" -threads 1 -map_metadata -1 \
    -fflags +bitexact -flags:v +bitexact -movflags +faststart -an \
    "$OUT/$label-cropped.mp4"
}

make_header
make_lenskit
make_monitor
make_korrund
make_mlogo
make_calibrate
make_vesk
make_appicon
make_icns
make_ring_parts
make_clip MIN
make_clip MAX
