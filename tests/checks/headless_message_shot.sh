#!/usr/bin/env bash
# kagero_ex_app --headless --script with --shot: the message window is drawn and written out,
# and the trace shows the reveal.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/msg" "$work/src/dat" "$work/game"
printf '<WinPos 0,400><WinOn>\n【千】\nこんにちは<KW>\n<WinClear>\n' >"$work/src/msg/main.txt"
printf 'type,name,value,min,max\nINT,a,0,0,100\n' >"$work/src/dat/variable.csv"
printf 'name,a,b,c,x,y,w,h\n千,0,0,0,0,0,200,36\n' >"$work/src/dat/name.csv"
source "$(dirname "$0")/lib/pack_game.sh"
pack_game "$build" "$work/src" "$work/game"
out=$("$build/bin/kagero_ex_app" --headless --install-dir "$work/game" --script main.txt --shot "2:$work/page.png")
echo "$out"
grep -q '^speaker "' <<<"$out"
grep -q '^reveal 0: 1/5$' <<<"$out"
[ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
