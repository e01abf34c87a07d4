#!/usr/bin/env bash
# Seeds for picture_data_fuzz: eye-blink files (a working one, an empty one, a short one),
# small abbreviation and event tables, and an attribute block. The first byte picks the kind.
set -euo pipefail
out=$1
byte() { printf "\\$(printf '%03o' "$1")"; }
frame() {  # sx sy width height time, as seven little-endian ints (values below 256)
  for v in "$1" "$2" "$3" "$4" 0 0 "$5"; do byte "$v"; printf '\x00\x00\x00'; done
}
{
  printf '\x00'
  frame 0 0 8 6 3; frame 8 0 8 6 0; frame 0 6 0 6 0
  head -c $((37 * 28 + 4)) /dev/zero
  printf '\x02\x00\x00\x00\x00eye.png'
  head -c $((260 - 7)) /dev/zero
  printf '\x01\x00\x00'
} > "$out/eye_ok"
{ printf '\x00'; head -c 1392 /dev/zero; } > "$out/eye_empty"
{ printf '\x00'; head -c 1391 /dev/zero; } > "$out/eye_short"
printf '\x01short,memo,picture,part,x,y\r\nyuki,,yuki.png,face.png,10,20\r\nbg,,bg.bmp,,,\r\n' > "$out/abbreviations"
printf '\x02a\nb\nc\nev_01.png\nEV_02.PNG,x\n' > "$out/events"
{ printf '\x03\x80\x10\x20\x30\x01\x00\x00\x00'; head -c 8 /dev/zero; printf 'face.png'; head -c $((260 - 8 + 8)) /dev/zero; } > "$out/attributes"
