# play_setup BUILD SRC [no-movies]: the set-up the checks that play the sample share. Sets build,
# src and work (a temporary folder, removed when the check ends), makes a fresh copy of the
# sample game in WORK/sample (rebuilt under the sample lock, see fresh_sample.sh; with no-movies,
# with "movie.ini" in it, so no opening movie holds the first page), points the single-instance
# guard at a lock folder of WORK's own (games of other checks must not see it) and the settings
# at WORK/config, and finds the frame the title shows its menu at. Sets app, sample and
# menu_frame, and new_game: the input line that clicks はじめから two frames after the menu shows
# (record 1 of system4.lib). problem reports a fault and sets fail.
play_setup() {
  build=$1 src=$2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  fail=0
  app=$build/bin/kagero_ex_app
  [[ -x $app ]] || { echo "kagero_ex_app is not built"; exit 1; }
  source "$src/tests/checks/lib/fresh_sample.sh"
  sample=$work/sample
  fresh_sample "$build" "$src" game "$sample"
  [[ ${3:-} != no-movies ]] || touch "$sample/movie.ini"
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # Settings of the run's own: random keys (V, the config screen) change them.
  export KAGERO_CONFIG_HOME=$work/config
  local probe=$work/menu-probe
  rm -rf "$probe" && cp -r "$sample" "$probe"
  "$app" --headless --install-dir "$probe" --frames 300 --seed 1 --trace "$work/menu-probe.txt" >/dev/null 2>&1 ||
    { echo "the run to the title menu failed"; exit 1; }
  menu_frame=$(grep -m1 -a ' title menu$' "$work/menu-probe.txt" | cut -d' ' -f1 || true)
  [[ -n $menu_frame ]] || { echo "the title never showed its menu in 300 frames"; exit 1; }
  new_game="$((menu_frame + 2)) click left 400 350"
  rm -rf "$probe"
}

problem() {
  echo "$*"
  fail=1
}

# unexpected_log_lines TRACE: the error-log lines of a run that the sample game did not ask for
# (each script it loads writes a banner and a "【Read】 NAME 読込" line), the message boxes and the
# internal errors.
unexpected_log_lines() {
  grep -a ' error-log ' "$1" | grep -av -e ' : =\+$' -e ' : 【Read】 [^ ]* 読込$' || true
  grep -a -e ' message-box ' -e '^[0-9]* error ' -e ' script error: ' "$1" || true
}
