#!/usr/bin/env bash
# The linter finds nothing missing in the sample game: every resource the program, the scripts,
# the tables and the definition files name is in the archives, and every jump has its label.
set -euo pipefail
build=$1
src=$2
lint=$build/bin/kagero_lint
[[ -x $lint ]] || { echo "kagero_lint is not built"; exit 1; }
[[ -x $build/bin/kagero_arc ]] || { echo "kagero_arc is not built"; exit 1; }

# The sample is rebuilt here so that the check sees the current sources; the lock keeps
# sample_game.sh from rebuilding it while the linter reads it.
mkdir -p "$build"
exec 9>"$build/.sample.lock"
flock 9
export KAGERO_SAMPLE_LOCKED=1
bash "$src/tools/make_sample.sh" "$build" >/dev/null

status=0
out=$("$lint" --game "$build/sample-game" 2>&1) || status=$?
if ((status != 0)); then
  echo "kagero_lint found problems in the sample game (exit $status):"
  echo "$out"
  exit 1
fi
