#!/usr/bin/env bash
# A save on a full disk fails with a clear message and leaves the old save whole: "save/" of a
# played install folder is a small file system holding the old quick save and a file that
# fills the rest; the game quick-saves (F3, yes). The trace refuses the save with the reason,
# the error log says it too, the old "saveq.sav" is unchanged and nothing is left beside it;
# once there is room again the next start loads it. The small file system is a tmpfs mounted
# in a user namespace of our own (unshare); the file-size limit (ulimit -f) makes the same write
# fail with "File too large", the game ignoring the signal such a write raises (it would end the
# program). Each way that can be set up here is run; neither possible: skipped.
set -euo pipefail
source "$2/tests/checks/lib/play_setup.sh"
play_setup "$1" "$2" no-movies

s=$((menu_frame + 2))
{
  echo "$new_game"
  echo "$((s + 60)) key down F3"
  echo "$((s + 61)) key up F3"
  echo "$((s + 80)) click left 300 310"
} >"$work/save.txt"
{
  echo "$new_game"
  echo "$((s + 60)) key down F4"
  echo "$((s + 61)) key up F4"
} >"$work/load.txt"
frames=$((s + 120))

game=$work/game
cp -r "$sample" "$game"
"$app" --headless --install-dir "$game" --frames "$frames" --input "$work/save.txt" --seed 1 \
  --trace "$work/first.txt" >/dev/null 2>&1 || { echo "the first save's run failed"; exit 1; }
grep -qa ' save saved saveq.sav ' "$work/first.txt" || { echo "the first run did not save"; exit 1; }
cp "$game/save/saveq.sav" "$work/old.sav"

# The second save's run: on the full disk (MODE tmpfs: inside the namespace, with save/
# mounted) or over the file-size limit (MODE ulimit). The run is the same either way.
cat >"$work/full.sh" <<'EOF'
set -eu
mode=$1 app=$2 game=$3 work=$4 frames=$5
if [ "$mode" = tmpfs ]; then
  mount -t tmpfs -o size=256k,mode=0700 tmpfs "$game/save"
  cp "$work/old.sav" "$game/save/saveq.sav"
  dd if=/dev/zero of="$game/save/filler" bs=4k 2>/dev/null || true  # up to "no space left"
  df "$game/save" | tail -n 1 >"$work/df.txt"
else
  ulimit -f 100  # 100 KiB: option.dat and the trace fit, a save (117 KiB and more) does not
fi
status=0
"$app" --headless --install-dir "$game" --frames "$frames" --input "$work/save.txt" --seed 1 \
  --trace "$work/full.txt" >/dev/null 2>"$work/stderr.txt" || status=$?
sha256sum <"$game/save/saveq.sav" >"$work/after.sum"
ls -A "$game/save" >"$work/left.txt"
exit $status
EOF
modes=()
unshare -Urm true 2>/dev/null && modes+=(tmpfs)
(ulimit -f 100) 2>/dev/null && modes+=(ulimit)
if ((${#modes[@]} == 0)); then
  echo "neither a tmpfs of our own nor a file-size limit can be set up here"
  exit 77
fi

for mode in "${modes[@]}"; do
  # The old save again, and nothing else beside it, for this way.
  rm -rf "$game/save" && mkdir -p "$game/save" && cp "$work/old.sav" "$game/save/saveq.sav"
  status=0
  case $mode in
    tmpfs) unshare -Urm sh "$work/full.sh" tmpfs "$app" "$game" "$work" "$frames" || status=$? ;;
    ulimit) sh "$work/full.sh" ulimit "$app" "$game" "$work" "$frames" || status=$? ;;
  esac
  ((status == 0)) || { problem "the run on a full disk ($mode) ended with status $status"; cat "$work/stderr.txt"; }
  refused=$(grep -a ' save refused saveq.sav: ' "$work/full.txt" || true)
  case $mode in
    tmpfs) reason='No space left on device' ;;
    ulimit) reason='File too large' ;;
  esac
  [[ $refused == *"cannot write"*"$reason" ]] ||
    problem "the save on a full disk ($mode) was not refused with the reason: ${refused:-$(grep -a ' save ' "$work/full.txt")}"
  grep -qa " error-log .*cannot write.*$reason" "$work/full.txt" || problem "the error log does not say why the save failed"
  [[ $(cat "$work/after.sum") == $(sha256sum <"$work/old.sav") ]] || problem "the old save changed"
  left=$(grep -v -x -e saveq.sav -e filler "$work/left.txt" || true)
  [[ -z $left ]] || problem "the failed save left files behind: $left"

  # Room again (the tmpfs went with its namespace, and with it the filler; the limit with its
  # shell): the next start loads the old save.
  mkdir -p "$game/save" && cp "$work/old.sav" "$game/save/saveq.sav"
  "$app" --headless --install-dir "$game" --frames "$frames" --input "$work/load.txt" --seed 1 \
    --trace "$work/next.txt" >/dev/null 2>&1 || problem "the next start failed"
  grep -qa ' save loaded saveq.sav ' "$work/next.txt" || problem "the next start did not load the old save"
  ((fail == 0)) && echo "save_full_disk: refused on a full disk ($mode): ${refused#* save refused }"
done
exit $fail
