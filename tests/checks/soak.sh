#!/usr/bin/env bash
# The soak: the sample game, headless, for SOAK_FRAMES frames (default 20000; `make soak` runs
# 200000) of seeded random input (SOAK_SEED, default 1), sent whatever screen shows: clicks and
# right clicks anywhere, drags, pointer moves, the wheel, every key the game assigns (Enter,
# Space, Esc, Home, End, Page Up/Down, the arrows, F1 to F11, S, L, O, the viewer keys) and
# Ctrl held for skipping, focus lost and regained. Only the quit key (F12) and the close button
# are left out; a quit confirmed by chance (a click on the title's 終了 and then on yes) starts
# the game again on the same folder with the next stretch of input, until the frames are run.
# The run must end well: no crash, no sanitizer report, no message box or internal error, no
# error-log line the sample did not ask for (the script banners, and the reasons a player's
# quick load or choice load finds no file). The memory figures are printed: the peak resident
# memory, and the resident memory after the first minute of play (frame 1800). The first tens
# of thousands of frames still reach parts of the game not seen before (each new scene loads its
# pictures and sounds), so the memory is judged on a stretch of 60000 frames or more, without
# sanitizers: the floor of its resident memory (the least of the samples) over its last quarter
# may lie at most SOAK_GROWTH_MB (default 8) above the floor over its second quarter. A leak
# raises the floor; what the game keeps loaded levels off, and a screen's passing allocations
# (the peak) come and go. The goal for the peak, 96 MB, is reported, not judged.
set -euo pipefail
frames=${SOAK_FRAMES:-20000}
seed=${SOAK_SEED:-1}
growth_mb=${SOAK_GROWTH_MB:-8}
source "$2/tests/checks/lib/play_setup.sh"
play_setup "$1" "$2"
sanitized=0
grep -qs '^KAGERO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && sanitized=1

# random_input SEED FRAMES: one event every 1 to 8 frames.
random_input() {
  awk -v seed="$1" -v frames="$2" 'BEGIN {
    srand(seed)
    nk = split("Enter Space Esc Home End PageUp PageDown Up Down Left Right F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 S L O Backspace Insert Shift Delete Tab", keys, " ")
    f = 1
    while (f < frames) {
      x = int(rand() * 800); y = int(rand() * 600); r = rand()
      if (r < 0.30) print f, "click left", x, y
      else if (r < 0.36) print f, "click right", x, y
      else if (r < 0.42) print f, "mouse", x, y
      else if (r < 0.48) print f, "wheel", (rand() < 0.5 ? "up" : "down"), 1 + int(rand() * 3)
      else if (r < 0.51) {
        print f, "press left", x, y
        print f + 1, "mouse", int(rand() * 800), int(rand() * 600)
        print f + 2, "release left", int(rand() * 800), int(rand() * 600)
        f += 2
      } else if (r < 0.53) {
        hold = 1 + int(rand() * 90)
        print f, "key down Ctrl"
        print f + hold, "key up Ctrl"
      } else if (r < 0.535) {
        print f, "deactivate"
        print f + 5, "activate"
      } else if (r < 0.56) print f, "click middle", x, y
      else {
        k = keys[1 + int(rand() * nk)]
        print f, "key down", k
        print f + 1, "key up", k
        f += 1
      }
      f += 1 + int(rand() * 8)
    }
  }'
}

# One stretch of the soak: the game for N frames on the input of SEED, its resident memory
# sampled as it goes ("FRAME RSS_KB HWM_KB" lines in WORK/rss-K.txt).
game=$work/game
cp -r "$sample" "$game"
done_frames=0
stretch=0
while ((done_frames < frames)); do
  n=$((frames - done_frames))
  random_input "$((seed * 1000 + stretch))" "$n" >"$work/input.txt"
  trace=$work/trace-$stretch.txt
  rss=$work/rss-$stretch.txt
  : >"$trace"
  : >"$rss"
  "$app" --headless --install-dir "$game" --frames "$n" --input "$work/input.txt" --seed "$seed" \
    --trace "$trace" >/dev/null 2>"$work/stderr-$stretch.txt" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    status_text=$(cat "/proc/$pid/status" 2>/dev/null || true)
    frame=$(tail -n 1 "$trace" 2>/dev/null | cut -d' ' -f1)
    kb=$(awk '/^VmRSS:/ { print $2 }' <<<"$status_text")
    hwm=$(awk '/^VmHWM:/ { print $2 }' <<<"$status_text")
    [[ -n $kb && $frame =~ ^[0-9]+$ ]] && echo "$frame $kb $hwm" >>"$rss"
    sleep 0.2
  done
  status=0
  wait "$pid" || status=$?
  if ((status != 0)); then
    problem "stretch $stretch (seed $((seed * 1000 + stretch))) ended with status $status"
    tail -n 40 "$work/stderr-$stretch.txt"
    break
  fi
  if grep -qa -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$work/stderr-$stretch.txt"; then
    problem "stretch $stretch: a sanitizer report"
    head -n 40 "$work/stderr-$stretch.txt"
  fi
  bad=$(unexpected_log_lines "$trace" |
    grep -av -e ' : saveq\.sav を読み込めませんでした$' -e ' : cannot read saveq\.sav$' -e ' : cannot read save_sel\.sav$' || true)
  [[ -z $bad ]] || problem "stretch $stretch: unexpected lines:"$'\n'"$(head -n 20 <<<"$bad")"
  last=$(tail -n 1 "$trace" | cut -d' ' -f1)
  if grep -qa ' frames limit reached$' "$trace"; then
    done_frames=$frames
  elif grep -qa ' quit confirmed$' "$trace"; then
    echo "stretch $stretch: the random input quit the game at frame $last; again on the same folder"
    ((last > 0)) || { problem "stretch $stretch quit before its first frame"; break; }
    done_frames=$((done_frames + last))
  else
    problem "stretch $stretch ended at frame $last, neither at its limit nor by a quit"
    tail -n 5 "$trace"
    break
  fi
  stretch=$((stretch + 1))
  ((stretch < 100)) || { problem "the game quit a hundred times"; break; }
done

# The memory: the peak over the run, the resident memory after the first minute; and the floor's
# growth over each long stretch.
report=$(awk -v warm=1800 '
  { if ($3 > peak) peak = $3
    if ($1 >= warm) { if (base == "") base = $2; if ($2 > top) top = $2 } }
  END { if (base == "") base = top = 0
        printf "%d %d %d\n", peak, base, top }' "$work"/rss-*.txt)
read -r peak_kb base_kb top_kb <<<"$report"
samples=$(cat "$work"/rss-*.txt | wc -l)
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "soak: $frames frames (seed $seed, $stretch stretch(es)), $samples memory samples; peak RSS $(mb "$peak_kb") MB" \
  "(goal 96 MB); after frame 1800: $(mb "$base_kb") MB, then at most $(mb "$top_kb") MB"
for rss in "$work"/rss-*.txt; do
  last=$(tail -n 1 "$rss" | cut -d' ' -f1)
  [[ $last =~ ^[0-9]+$ ]] && ((last >= 60000)) || continue
  read -r q2_kb q4_kb peak_half_kb < <(awk -v n="$last" '
    $1 >= n / 4 && $1 < n / 2 && (q2 == "" || $2 < q2) { q2 = $2 }
    $1 >= n * 3 / 4 && (q4 == "" || $2 < q4) { q4 = $2 }
    $1 <= n / 2 { h = $3 }
    END { print q2 + 0, q4 + 0, h + 0 }' "$rss")
  echo "soak: $(basename "$rss" .txt): $last frames; least RSS $(mb "$q2_kb") MB in the second quarter," \
    "$(mb "$q4_kb") MB in the last; peak $(mb "$peak_half_kb") MB at half-way, $(mb "$(tail -n 1 "$rss" | cut -d' ' -f3)") MB at the end"
  ((sanitized)) && continue
  ((q4_kb - q2_kb <= growth_mb * 1024)) ||
    problem "the resident memory's floor grew by $(mb $((q4_kb - q2_kb))) MB from the second quarter of $(basename "$rss" .txt) to its last"
done
exit $fail
