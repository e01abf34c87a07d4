#!/usr/bin/env bash
# kagero_save info: a sound save is described (script, position, counts); a cut or foreign file
# is called damaged with the reason, and the status says so.
set -euo pipefail
build=$1
src=$2
tool=$build/bin/kagero_save
[[ -x $tool ]] || { echo "kagero_save is not built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$src/fuzz/seeds/save.sh" "$work"

out=$("$tool" info "$work/objects.sav")
grep -q '^script: main.txt$' <<<"$out" || { echo "no script line: $out"; exit 1; }
grep -q '^position: 0$' <<<"$out" || { echo "no position line: $out"; exit 1; }
grep -q '^objects: 1, zooms: 1, numeric variables: 1, string variables: 0$' <<<"$out" || { echo "counts: $out"; exit 1; }

head -c 50000 "$work/objects.sav" >"$work/cut.sav"
head -c 117492 /dev/urandom >"$work/foreign.sav"
for f in cut foreign; do
  status=0
  out=$("$tool" info "$work/$f.sav") || status=$?
  [[ $status -eq 1 ]] || { echo "$f.sav: status $status"; exit 1; }
  grep -q 'damaged: ' <<<"$out" || { echo "$f.sav: not called damaged: $out"; exit 1; }
done
status=0
"$tool" >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || { echo "no arguments: status $status"; exit 1; }
echo "kagero_save: ok"
