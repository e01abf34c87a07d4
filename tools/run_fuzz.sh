#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a seed corpus made at run time, as many at once
# as there are cores (FUZZ_JOBS). A target NAME_fuzz gets its seeds from fuzz/seeds/NAME.sh
# OUT_DIR BIN_DIR when that script exists, and the kept corpus of fuzz/corpus/NAME/ (the
# minimised inputs of past campaigns) beside them. FUZZ_TARGETS="a b" runs only those targets;
# FUZZ_KEEP=DIR keeps each target's grown corpus in DIR/NAME and its log in DIR/NAME.log (a
# campaign: see docs/build.md for minimising it into fuzz/corpus/).
set -euo pipefail
fuzz_dir=$1; bin_dir=$(cd "$2" && pwd); seconds=${3:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${FUZZ_KEEP:-}
[[ -z $keep ]] || { mkdir -p "$keep"; keep=$(cd "$keep" && pwd); }
shopt -s nullglob
targets=("$fuzz_dir"/*_fuzz)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  targets=()
  for name in $FUZZ_TARGETS; do targets+=("$fuzz_dir/${name}_fuzz"); done
fi
if [ ${#targets[@]} -eq 0 ]; then echo "run_fuzz: no fuzz targets"; exit 0; fi
jobs=${FUZZ_JOBS:-$(nproc)}

run_one() {
  local t=$1 name corpus
  name=$(basename "$t" _fuzz)
  corpus="$work/$name"; mkdir -p "$corpus"
  if [ -f "$root/fuzz/seeds/$name.sh" ]; then bash "$root/fuzz/seeds/$name.sh" "$corpus" "$bin_dir"; fi
  if [ -d "$root/fuzz/corpus/$name" ]; then cp "$root/fuzz/corpus/$name"/* "$corpus/" 2>/dev/null || true; fi
  echo "run_fuzz: $name for ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  local status=0
  "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats="$([ -n "$keep" ] && echo 1 || echo 0)" \
    -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && touch "$work/$name.ok"
  if [ -n "$keep" ]; then
    rm -rf "${keep:?}/$name" && cp -r "$corpus" "$keep/$name" && cp "$work/$name.log" "$keep/$name.log"
    cp "$work/$name"-* "$keep/" 2>/dev/null || true
  fi
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

status=0
for t in "${targets[@]}"; do
  name=$(basename "$t" _fuzz)
  if [ ! -f "$work/$name.ok" ]; then
    echo "run_fuzz: $name FAILED"; tail -n 60 "$work/$name.log"
    mkdir -p "$root/build-fuzz/artifacts"; cp "$work/$name"-* "$root/build-fuzz/artifacts/" 2>/dev/null || true
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "run_fuzz: ${#targets[@]} targets ran clean"
exit $status
