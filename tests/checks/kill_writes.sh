#!/usr/bin/env bash
# The player's files survive a kill at any moment: the game is started on a copy of a played
# install folder, plays a few pages, quick-saves three times over the existing "save/saveq.sav"
# (each save writes "sys/option.dat" first) and ends, writing "sys/option.dat" and
# "sys/kidoku.dat"; and it is killed with SIGKILL on its way, many times:
#   - at random moments of its run (a random delay after the start);
#   - with strace, when there is one, at every step of every write of a player's file (each
#     fsync of the written file and of its folder, the naming of the written file, its rename
#     over the old one) and at random write calls;
# After each kill every file in "sys/" and "save/" must be one whole version: the one the folder
# had before, or one the same run writes when it is not killed (the runs are deterministic:
# each version is taken from an unkilled run cut just after the write); a leftover temporary
# file (".NAME.tmp-…", a kill between naming and rename) is allowed but must not be read. The
# next start must load what is there: the quick save loads, and the error log holds nothing
# but the script banners (a damaged option.dat or kidoku.dat would be reported there).
# KILL_RANDOM sets the number of random-moment kills (default 30).
set -euo pipefail
source "$2/tests/checks/lib/play_setup.sh"
play_setup "$1" "$2" no-movies


# The play: a new game, the full-screen key (the display mode is kept in option.dat), then three
# times: the quick save key, yes to its question, a click on. The folder before comes from a
# shorter play (one save, no full screen), so the run changes every file.
s=$((menu_frame + 2))
frames=$((s + 260))
{
  echo "$new_game"
  echo "$((s + 30)) key down F11"
  echo "$((s + 31)) key up F11"
  for k in 0 1 2; do
    b=$((s + 60 + k * 60))
    echo "$b key down F3"
    echo "$((b + 1)) key up F3"
    echo "$((b + 20)) click left 300 310"
    echo "$((b + 40)) click left 100 465"
  done
} >"$work/play.txt"
# The next start: a new game and the quick load key.
{
  echo "$new_game"
  echo "$((s + 60)) key down F4"
  echo "$((s + 61)) key up F4"
} >"$work/load.txt"

play() {  # play FOLDER TRACE INPUT FRAMES [PREFIX...]: the game on FOLDER; its status
  local folder=$1 trace=$2 input=$3 n=$4
  shift 4
  local status=0
  "$@" "$app" --headless --install-dir "$folder" --frames "$n" --input "$input" --seed 1 --trace "$trace" \
    >/dev/null 2>"$work/stderr.txt" || status=$?
  return $status
}

# The folder before: the first save of the play without the full-screen key, on the fresh sample.
old=$work/old
cp -r "$sample" "$old"
grep -v F11 "$work/play.txt" >"$work/first.txt"
play "$old" "$work/old.txt" "$work/first.txt" "$((s + 100))" || { echo "the first play failed"; exit 1; }
[[ -f $old/save/saveq.sav ]] || { echo "the first play made no quick save"; grep -a ' save ' "$work/old.txt"; exit 1; }

# The versions of each file: the folder before, the folder after the unkilled run cut just after
# each save, and after the whole run.
versions=$work/versions.txt
: >"$versions"
add_versions() {  # add_versions FOLDER
  local f
  for f in "$1"/sys/* "$1"/save/*; do
    [[ -f $f ]] && echo "${f#"$1"/} $(sha256sum <"$f" | cut -d' ' -f1)" >>"$versions"
  done
  return 0
}
add_versions "$old"
game=$work/game
play_fresh() {  # play_fresh TRACE FRAMES [PREFIX...]: the play on a fresh copy of the folder before
  local trace=$1 n=$2
  shift 2
  rm -rf "$game" && cp -r "$old" "$game"
  play "$game" "$trace" "$work/play.txt" "$n" "$@"
}
play_fresh "$work/whole.txt" "$frames" || { echo "the unkilled run failed"; exit 1; }
add_versions "$game"
mapfile -t save_frames < <(grep -a ' save saved saveq.sav ' "$work/whole.txt" | cut -d' ' -f1)
((${#save_frames[@]} == 3)) || { echo "the unkilled run did not save three times:"; grep -a ' save ' "$work/whole.txt"; exit 1; }
for f in "${save_frames[@]}"; do
  play_fresh "$work/cut.txt" "$((f + 1))" || { echo "the run cut at frame $((f + 1)) failed"; exit 1; }
  add_versions "$game"
done
sort -u -o "$versions" "$versions"

checked=$work/checked.txt
: >"$checked"
kills=0
# check_folder WHAT: after a kill, every player's file is one whole version, and the next start
# loads them (each distinct set of files is started once).
check_folder() {
  local what=$1 f rel sum state
  kills=$((kills + 1))
  state=
  for f in "$game"/sys/* "$game"/save/* "$game"/sys/.[!.]* "$game"/save/.[!.]*; do
    [[ -f $f ]] || continue
    rel=${f#"$game"/}
    sum=$(sha256sum <"$f" | cut -d' ' -f1)
    if [[ $(basename "$rel") == .*.tmp-* ]]; then
      temps=$((temps + 1))
      continue
    fi
    grep -qx "$rel $sum" "$versions" || problem "$what: $rel is neither the old nor a new version ($(stat -c %s "$f") bytes)"
    state+="$rel:$sum "
  done
  grep -qxF "$state" "$checked" && return 0
  echo "$state" >>"$checked"
  local status=0
  play "$game" "$work/next.txt" "$work/load.txt" "$((s + 90))" || status=$?
  ((status == 0)) || { problem "$what: the next start ended with status $status"; cat "$work/stderr.txt"; return 0; }
  grep -qa ' save loaded saveq.sav ' "$work/next.txt" ||
    problem "$what: the next start did not load the quick save: $(grep -a ' save ' "$work/next.txt")"
  local bad
  bad=$(unexpected_log_lines "$work/next.txt")
  [[ -z $bad ]] || problem "$what: the next start reported:"$'\n'"$bad"
}
temps=0

# Kills at random moments: a random delay within the unkilled run's time.
KILL_RANDOM=${KILL_RANDOM:-30}
start_ns=$(date +%s%N)
play_fresh "$work/timed.txt" "$frames"
run_us=$((($(date +%s%N) - start_ns) / 1000))
RANDOM=22
for ((i = 0; i < KILL_RANDOM; i++)); do
  delay_us=$(((RANDOM * 32768 + RANDOM) % (run_us + 1)))
  rm -rf "$game" && cp -r "$old" "$game"
  "$app" --headless --install-dir "$game" --frames "$frames" --input "$work/play.txt" --seed 1 \
    --trace "$work/killed.txt" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_folder "a kill after ${delay_us} µs"
done

# Kills at every step of every write, and at random write calls, when strace can run here.
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  counts=$work/counts.txt
  # LeakSanitizer cannot run under ptrace: a sanitized build's leak check is left to the other runs.
  traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq)
  play_fresh "$work/counted.txt" "$frames" "${traced[@]}" -c -o "$counts" -e trace=fsync,linkat,rename,write ||
    { echo "the run under strace failed:"; tail -n 20 "$work/stderr.txt"; exit 1; }
  for call in fsync linkat rename write; do
    n=$(awk -v c="$call" '$NF == c { print $4 }' "$counts")
    [[ -n $n ]] || n=0
    [[ $call == write || $n -gt 0 ]] || problem "the run made no $call call: strace -c gave"$'\n'"$(cat "$counts")"
    steps=()
    if [[ $call == write ]]; then
      for ((i = 0; i < 12 && n > 0; i++)); do steps+=($((RANDOM % n + 1))); done
    else
      for ((i = 1; i <= n; i++)); do steps+=("$i"); done
    fi
    for when in "${steps[@]}"; do
      status=0
      play_fresh "$work/killed.txt" "$frames" "${traced[@]}" -o /dev/null -e trace="$call" \
        -e inject="$call:signal=KILL:when=$when" || status=$?
      # A write call's count is the thread's: a random one may fall past the main thread's.
      [[ $call == write || $status -ne 0 ]] || problem "the run was not killed at $call call $when"
      check_folder "a kill at $call call $when"
    done
  done
else
  echo "strace cannot run here: only the random-moment kills"
fi

echo "kill_writes: $kills kills, $(wc -l <"$checked") distinct folders started again, $temps temporary files left behind"
exit $fail
