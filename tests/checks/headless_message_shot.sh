#!/usr/bin/env bash
# kagero_ex_app --headless --script with --shot: the message window is drawn and written out,
# and the trace shows the reveal. The shot is checked by its pixels: the window's frame where
# the script put it, the black screen around it, and light text on the first line only.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A folder of its own for the single-instance lock: checks run side by side.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/src/msg" "$work/src/dat" "$work/game"
printf '<WinPos 0,400><WinOn>\n【千】\nこんにちは<KW>\n<WinClear>\n' >"$work/src/msg/main.txt"
printf 'type,name,value,min,max\nINT,a,0,0,100\n' >"$work/src/dat/variable.csv"
printf 'name,a,b,c,x,y,w,h\n千,0,0,0,0,0,200,36\n' >"$work/src/dat/name.csv"
# The common window frame: 800 × 160, one opaque colour (packed into the picture archive too).
# The third frame of the game is the first to show the page whole: drawn when the first click
# wait completed it.
convert -size 800x160 xc:'rgb(40,60,120)' "BMP3:$work/src/dat/main_sys02.bmp"
source "$(dirname "$0")/lib/pack_game.sh"
pack_game "$build" "$work/src" "$work/game"
# A new game first fades in (1000 ms): the page comes two frames after the fade's end, as it
# came at frame 3 without one.
# (The probe runs on a copy: its "kidoku.dat" would mark the page as read.)
cp -r "$work/game" "$work/probe"
"$build/bin/kagero_ex_app" --headless --install-dir "$work/probe" --script main.txt --frames 60 --trace "$work/probe.txt" >/dev/null
fade_end=$(grep -m1 -a ' transition CUpdateCross 1000 end$' "$work/probe.txt" | cut -d' ' -f1)
out=$("$build/bin/kagero_ex_app" --headless --install-dir "$work/game" --script main.txt --shot "$((fade_end + 3)):$work/page.png")
echo "$out"
grep -q '^speaker "' <<<"$out"
grep -q '^reveal 0: 1/5$' <<<"$out"
[ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]

pixel() { convert "$work/page.png" -format "%[pixel:p{$1,$2}]" info:; }
# Pixels of the area W×H+X+Y whose every channel is above 80 %: the white text, not its shadow.
light() { convert "$work/page.png" -crop "$1" +repage -fx 'min(r,min(g,b))>0.8' -format '%[fx:round(mean*w*h)]' info:; }
fail() { echo "headless_message_shot: $*" >&2; exit 1; }
frame='srgb(40,60,120)'
for at in "5 555" "795 405" "400 500" "700 420"; do
  [ "$(pixel $at)" = "$frame" ] || fail "no window frame at ($at): $(pixel $at)"
done
for at in "400 200" "5 395" "795 565"; do
  [ "$(pixel $at)" = 'srgb(0,0,0)' ] || fail "not the black screen at ($at): $(pixel $at)"
done
# Five characters of 22 pixels from the text area's corner: the first line is 14 pixels down.
first=$(light 120x30+0+410)
[ "$first" -ge 30 ] || fail "only $first light pixels on the first line"
below=$(light 800x110+0+445)
[ "$below" -eq 0 ] || fail "$below light pixels below the first line"
echo "frame and first line as expected ($first light pixels)"
