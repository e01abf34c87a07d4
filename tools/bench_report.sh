#!/usr/bin/env bash
# Runs every bench/*_bench of BUILD (their own output as they go), then prints one table of
# bench/report.txt's operations: ours, the anchor measured beside it in the same run, and the
# ratio; then the growth curves, each point a ratio to the smallest size of the same run.
# A program that cannot run a benchmark (no display, no sample) leaves its row at "-".
set -uo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in "$build"/bench/*_bench; do
  name=$(basename "$b")
  echo "== $b"
  if [[ $name == startup_bench && -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 800x600x24" "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json
  else
    "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json
  fi
done

# time NAME PROGRAM: the real time in ns, or nothing. The JSON output (CSV cannot hold runs with
# different counters) has one field a line: "name", then "real_time" and "time_unit" (or
# "error_occurred") of that run.
time_of() {
  local f=$out/$2.json
  [[ -f $f ]] || return 0
  awk -v want="$1" '
    /^ *"name": / { n = $0; sub(/^ *"name": "/, "", n); sub(/",?$/, "", n); t = ""; bad = 0 }
    n != want { next }
    /"error_occurred": true/ { bad = 1 }
    /^ *"real_time": / { t = $2; sub(/,$/, "", t) }
    /^ *"time_unit": / && t != "" && !bad {
      u = $2; gsub(/[",]/, "", u)
      scale = (u == "ms") ? 1e6 : (u == "us") ? 1e3 : (u == "s") ? 1e9 : 1
      printf "%.0f\n", t * scale; exit }' "$f"
}
human() { awk -v t="$1" 'BEGIN { if (t >= 1e6) printf "%.2f ms", t / 1e6; else if (t >= 1e3) printf "%.2f us", t / 1e3; else printf "%.0f ns", t }'; }

echo
echo "== Summary: ours against its anchor, measured in the same run (ratio = ours / anchor time)"
printf '%-56s %12s %12s %8s\n' operation ours anchor ratio
while IFS='|' read -r kind op prog ours anchor; do
  [[ $kind == row ]] || continue
  a=$(time_of "$ours" "$prog") b=$(time_of "$anchor" "$prog")
  if [[ -n $a && -n $b && $b != 0 ]]; then
    printf '%-56s %12s %12s %8s\n' "$op" "$(human "$a")" "$(human "$b")" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
  else
    printf '%-56s %12s %12s %8s\n' "$op" - - -
  fi
done <"$root/bench/report.txt"

echo
echo "== Growth: time at each size, as a ratio to the smallest size"
while IFS='|' read -r kind op prog names; do
  [[ $kind == curve ]] || continue
  line="$op:"
  first=
  for n in $names; do
    t=$(time_of "$n" "$prog")
    [[ -n $t ]] || { line+=" $n -"; continue; }
    [[ -n $first ]] || first=$t
    line+=" $n $(human "$t") (x$(awk -v a="$t" -v b="$first" 'BEGIN { printf "%.2f", a / b }'))"
  done
  echo "$line"
done <"$root/bench/report.txt"
