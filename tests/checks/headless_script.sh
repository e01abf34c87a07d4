#!/usr/bin/env bash
# kagero_ex_app --headless --script NAME.txt: the full program started at a script of its own
# (no title), every click wait answered; what the script does goes to standard output without
# --trace and into the trace as `script` lines with it. The run ends with the game, along the
# normal road (the state files are written), and a seed repeats its random draws.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/src/msg" "$work/src/dat" "$work/game"
printf '[start]\n<Mov a,2>\n<JumpR sub.txt,go>\nHello<KW>\n<Rnd r,0,30000><Rnd r,0,30000><Rnd r,0,30000>\n' >"$work/src/msg/main.txt"
printf '[go]<Add a,5><Return>\n' >"$work/src/msg/sub.txt"
printf 'type,name,value,min,max\nINT,a,0,0,100\nINT,r,0,0,30000\n' >"$work/src/dat/variable.csv"
source "$(dirname "$0")/lib/pack_game.sh"
pack_game "$build" "$work/src" "$work/game"
app=$build/bin/kagero_ex_app

out=$("$app" --headless --install-dir "$work/game" --script main.txt)
echo "$out"
grep -q '^main.txt:9:2: Mov(a,2) -> 0$' <<<"$out"
grep -q '^jump sub.txt:go -> 4$' <<<"$out"
grep -q '^main.txt:20:3: JumpR(sub.txt,go) -> 0$' <<<"$out"
grep -q '^return main.txt:38$' <<<"$out"
grep -q '^text "Hello"$' <<<"$out"
# The normal end of a run: the player's files are written.
[[ -s $work/game/sys/option.dat && -s $work/game/sys/kidoku.dat ]] || { echo "sys/option.dat or sys/kidoku.dat missing"; exit 1; }

# With --trace the same lines go into the trace (and nothing to standard output); the run
# ends with its game.
out=$("$app" --headless --install-dir "$work/game" --script main.txt --trace "$work/trace.txt")
[[ -z $out ]] || { echo "standard output with --trace: $out"; exit 1; }
grep -q '^[0-9]* script main.txt:9:2: Mov(a,2) -> 0$' "$work/trace.txt"
grep -q '^[0-9]* script text "Hello"$' "$work/trace.txt"
grep -q '^[0-9]* script-run game ended$' "$work/trace.txt"
grep -q '^[0-9]* saved sys/option.dat sys/kidoku.dat$' "$work/trace.txt"
grep -q '^[0-9]* exit 0$' "$work/trace.txt"

# --frames bounds a script run too.
"$app" --headless --install-dir "$work/game" --script main.txt --frames 3 --trace "$work/trace3.txt"
grep -q '^3 frames limit reached$' "$work/trace3.txt"
grep -q '^3 saved sys/option.dat sys/kidoku.dat$' "$work/trace3.txt"

# With --input the input script drives the run: nothing answers the click wait by itself.
printf '# no clicks\n' >"$work/input.txt"
"$app" --headless --install-dir "$work/game" --script main.txt --input "$work/input.txt" --frames 30 --trace "$work/trace4.txt"
grep -q '^[0-9]* script main.txt:45:4: KW() -> 1$' "$work/trace4.txt"
if grep -q 'script-run game ended' "$work/trace4.txt"; then echo "the wait was answered without input"; exit 1; fi
grep -q '^30 frames limit reached$' "$work/trace4.txt"

# One seed, one sequence of draws; another seed, another.
draws() { "$app" --headless --install-dir "$work/game" --script main.txt --seed "$1" | grep '^rnd r = '; }
first=$(draws 12345) again=$(draws 12345) other=$(draws 54321)
[[ $(wc -l <<<"$first") -eq 3 ]] || { echo "three draws expected: $first"; exit 1; }
[[ $first == "$again" ]] || { echo "the same seed drew differently: $first / $again"; exit 1; }
[[ $first != "$other" ]] || { echo "two seeds drew the same: $first"; exit 1; }
