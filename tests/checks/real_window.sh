#!/usr/bin/env bash
# The game in a real SDL window on a virtual X screen (Xvfb): the picture on the X screen must
# equal the headless frame pixel for pixel, a synthetic click must reach the game, and SIGTERM
# must end it through the main loop's normal end. Usage: real_window.sh BUILD_DIR SOURCE_DIR
# Skips (status 77) only when Xvfb cannot be started.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
app="$build/bin/kagero_ex_app"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "real_window: FAIL: $*" >&2
  # The run that failed is the last one started.
  local trace=$work/trace.txt log=$work/app.log
  [ -f "$work/trace3.txt" ] && trace=$work/trace3.txt log=$work/app3.log
  [ -f "$trace" ] && tail -20 "$trace" >&2
  [ -f "$log" ] && tail -40 "$log" >&2
  exit 1
}

for tool in import compare xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install_deps.sh installs it)"
done
if ! command -v Xvfb >/dev/null; then
  echo "real_window: SKIP: Xvfb is not installed (tools/install_deps.sh installs it)"
  exit 77
fi

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "real_window: SKIP: Xvfb could not start: $(tail -1 "$work/xvfb.log" 2>/dev/null)"
  exit 77
fi
export DISPLAY=":$(cat "$work/display")"
export SDL_VIDEODRIVER=x11
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A copy of the sample game of its own, taken under the lock the other sample checks rebuild it
# under (a copy taken while another check rebuilt it missed gra.arc), so the runs' sys/ and save/
# stay in the copy too.
source "$src/tests/checks/lib/fresh_sample.sh"
game="$work/game"
fresh_sample "$build" "$src" game "$game"

# The frame the X screen must show: the headless run's, once the title stands still (its
# start-up sequence is over and its menu shown, said by "title menu" in the trace; the buttons'
# hover fades, if any, last under a second). Its own lock folder: the windowed game below holds
# the single-instance guard.
still=150
mkdir -p "$work/runtime2" && chmod 700 "$work/runtime2"
XDG_RUNTIME_DIR="$work/runtime2" "$app" --headless --install-dir "$game" --frames $still --shot "$still:$work/headless.png" \
  --trace "$work/headless.txt" >/dev/null 2>&1 || fail "the headless run failed"
menu=$(grep -m1 ' title menu$' "$work/headless.txt" | cut -d' ' -f1 || true)
[ -n "$menu" ] && [ "$menu" -le $((still - 30)) ] || fail "the headless title showed no menu by frame $((still - 30)) (${menu:-none})"

# start_window TRACE LOG ARGS...: the game in its window, in the background (app_pid).
# Under the sanitizers, the system's display libraries (D-Bus, the GL driver) keep a few blocks
# to the end; our own leaks are the headless tests' business.
start_window() {
  local trace=$1 log=$2
  shift 2
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$app" "$@" --trace "$trace" >"$log" 2>&1 &
  app_pid=$!
}
# wait_trace WORDS TRACE LOG: until the trace has the words (for at most thirty seconds: the
# title's start-up takes 3.5 s of the clock, far more under the sanitizers on a busy machine).
wait_trace() {
  for _ in $(seq 300); do
    grep -q "$1" "$2" 2>/dev/null && return
    kill -0 "$app_pid" 2>/dev/null || fail "the game ended early: $(tail -3 "$3")"
    sleep 0.1
  done
  fail "the trace never said '$1'"
}

start_window "$work/trace.txt" "$work/app.log" --install-dir "$game"
# The window is 800 x 600 on an 800 x 600 screen with no window manager: it covers the screen
# at 1:1. Wait until the trace says the title shows its menu, then until the screen shows its
# frame (the last presents may still be on their way to the X server, a hover fade running).
wait_trace ' title menu$' "$work/trace.txt" "$work/app.log"
diff_pixels=unknown
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || fail "the game ended early: $(tail -3 "$work/app.log")"
  import -window root "$work/real.png"
  diff_pixels=$(compare -metric AE "$work/real.png" "$work/headless.png" "$work/diff.png" 2>&1 || true)
  [ "$diff_pixels" = "0" ] && break
  sleep 0.1
done
[ "$diff_pixels" = "0" ] || fail "the X screen differs from the headless frame in $diff_pixels pixels"
# Xvfb offers no direct rendering: the picture goes through SDL's software renderer and no
# OpenGL context is made on the way (it would load Mesa's LLVM rasteriser for nothing).
if grep -q -E 'libLLVM|swrast_dri|libGLX_mesa' "/proc/$app_pid/maps"; then
  fail "the game made an OpenGL context on a display with no direct rendering"
fi

xdotool mousemove 400 300 click 1
for _ in $(seq 50); do grep -q ' input left-up 400 300$' "$work/trace.txt" && break; sleep 0.1; done
grep -q ' input left-down 400 300$' "$work/trace.txt" || fail "the click did not reach the game"
grep -q ' input left-up 400 300$' "$work/trace.txt" || fail "the click's release did not reach the game"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the game ended with status $status after SIGTERM"
grep -q ' quit WM_QUIT$' "$work/trace.txt" || fail "SIGTERM did not arrive as WM_QUIT"
grep -q ' saved sys/option.dat' "$work/trace.txt" || fail "the end of the main loop was not reached"
# A window run with a frame limit ends by itself, the same way. With no sound card (opened in
# the background) it says so once and plays on.
SDL_AUDIODRIVER=no-such-driver ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 30 \
  "$app" --install-dir "$game" --frames 30 --trace "$work/trace2.txt" >"$work/app2.log" 2>&1 ||
  fail "a window run of 30 frames did not end with status 0: $(tail -3 "$work/app2.log")"
grep -q '^30 frames limit reached$' "$work/trace2.txt" || fail "the window run did not end at its frame limit"
[ "$(grep -c ' sound device null (SDL audio: ' "$work/trace2.txt")" = 1 ] ||
  fail "a run without a sound card did not say so once: $(grep ' sound ' "$work/trace2.txt" | head -3)"

# A window run recorded with --record, driven by xdotool, replays headless: the same input at the
# same frames, and the replay's last frame is what the X screen showed at the end. The run waits
# until the screen stands still (two takes half a second apart alike) before SIGTERM ends it.
mkdir -p "$work/recorded" && cp "$game"/*.arc "$work/recorded/" && cp -r "$game/movie" "$work/recorded/" 2>/dev/null || true
mkdir -p "$work/replayed" && cp -r "$work/recorded/." "$work/replayed/"
start_window "$work/trace3.txt" "$work/app3.log" --install-dir "$work/recorded" --record "$work/record.txt"
# The title's start-up runs on the clock, the replay on frames: the input starts once the menu
# stands still, so both runs end on the same menu whatever the window's frame times were.
wait_trace ' title menu$' "$work/trace3.txt" "$work/app3.log"
xdotool mousemove 120 80 sleep 0.2 mousemove 610 420 sleep 0.2 mousemove 300 500
still() {  # the X screen alike in two takes half a second apart
  import -window root "$work/end1.png"
  sleep 0.5
  import -window root "$work/end2.png"
  [ "$(compare -metric AE "$work/end1.png" "$work/end2.png" "$work/diff.png" 2>&1 || true)" = "0" ]
}
for _ in $(seq 20); do still && break; done
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the recorded game ended with status $status after SIGTERM"
seed=$(sed -n 's/^# seed \([0-9]*\),.*/\1/p' "$work/record.txt")
last=$(awk '$2 == "terminate" { f = $1 } END { print f }' "$work/record.txt")
[ -n "$seed" ] && [ -n "$last" ] || fail "the record has no seed or no terminate: $(cat "$work/record.txt")"
grep -q ' mouse 300 500$' "$work/record.txt" || fail "the record misses the last move: $(cat "$work/record.txt")"
XDG_RUNTIME_DIR="$work/runtime2" "$app" --headless --install-dir "$work/replayed" --input "$work/record.txt" \
  --seed "$seed" --trace "$work/replay.txt" --shot "$last:$work/replay.png" >"$work/replay.log" 2>&1 ||
  fail "the replay failed: $(tail -3 "$work/replay.log")"
diff <(grep -a ' input ' "$work/trace3.txt") <(grep -a ' input ' "$work/replay.txt") >"$work/input.diff" ||
  fail "the replay's input differs from the recorded run's: $(head -5 "$work/input.diff")"
diff_pixels=$(compare -metric AE "$work/end2.png" "$work/replay.png" "$work/diff.png" 2>&1 || true)
[ "$diff_pixels" = "0" ] || fail "the replay's last frame differs from the recorded window's in $diff_pixels pixels"

echo "real_window: OK (window on $DISPLAY equals the headless frame; click and SIGTERM reached the game; a recorded run replays headless)"
