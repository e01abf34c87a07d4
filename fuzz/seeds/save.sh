#!/usr/bin/env bash
# Seeds for save_fuzz: the smallest sound save (no objects, no zooms, no variables), and one
# with an image object, a zoom and a numeric variable.
set -euo pipefail
out=$1
put() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
head -c 117492 /dev/zero >"$out/empty.sav"
put "$out/empty.sav" 'main.txt' 24772
put "$out/empty.sav" '\x0f' 115860   # 15 sound channels
put "$out/empty.sav" '\x01' 117412   # system icons shown
# One image object, one zoom and one numeric variable "v", the rest as above.
f=$out/objects.sav
head -c 115852 "$out/empty.sav" >"$f"
printf '\x01\x00\x00\x00' >>"$f"
{ printf 'bg.bmp'; head -c $((836 - 6)) /dev/zero; } >>"$f"
printf '\x01\x00\x00\x00' >>"$f"
head -c 328 /dev/zero >>"$f"
tail -c +115861 "$out/empty.sav" | head -c 1544 >>"$f"   # channels to the face name
printf '\x01\x00\x00\x00\x00\x00\x00\x00' >>"$f"    # one numeric, no string variable
{ head -c 4 /dev/zero; printf 'v'; head -c 43 /dev/zero; } >>"$f"
tail -c 80 "$out/empty.sav" >>"$f"
