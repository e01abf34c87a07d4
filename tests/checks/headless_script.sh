#!/usr/bin/env bash
# kagero_ex_app --headless --script NAME.txt runs a script from the archives and prints its trace.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/msg" "$work/src/dat" "$work/game"
printf '[start]\n<Mov a,2>\n<JumpR sub.txt,go>\nHello<KW>\n' >"$work/src/msg/main.txt"
printf '[go]<Add a,5><Return>\n' >"$work/src/msg/sub.txt"
printf 'type,name,value,min,max\nINT,a,0,0,100\n' >"$work/src/dat/variable.csv"
source "$(dirname "$0")/lib/pack_game.sh"
pack_game "$build" "$work/src" "$work/game"
out=$("$build/bin/kagero_ex_app" --headless --install-dir "$work/game" --script main.txt)
echo "$out"
grep -q '^main.txt:9:2: Mov(a,2) -> 0$' <<<"$out"
grep -q '^jump sub.txt:go -> 4$' <<<"$out"
grep -q '^main.txt:20:3: JumpR(sub.txt,go) -> 0$' <<<"$out"
grep -q '^return main.txt:38$' <<<"$out"
grep -q '^text "Hello"$' <<<"$out"
grep -q '^end after ' <<<"$out"
# --frames bounds the script runner too.
out=$("$build/bin/kagero_ex_app" --headless --install-dir "$work/game" --script main.txt --frames 3)
grep -q '^end after 3 frames$' <<<"$out"
