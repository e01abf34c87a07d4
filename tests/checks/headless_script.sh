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
arc=$build/bin/kagero_arc
"$arc" create "$work/game/msg.arc" --text-crlf "$work/src/msg" >/dev/null
"$arc" create "$work/game/dat.arc" --text-crlf "$work/src/dat" >/dev/null
for n in gra snd; do "$arc" create "$work/game/$n.arc" "$work/src/dat" >/dev/null; done
"$arc" create "$work/game/system.arc" --system "$work/src/dat" >/dev/null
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
