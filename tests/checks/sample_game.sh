#!/usr/bin/env bash
# What the sample's build itself must hold, beyond what the linter checks in the built game
# (lint_sample.sh: every resource the engine, the scripts, the tables and the definition files
# name, every jump's label): the sources convert to Shift-JIS, names fit the archives, entries
# read back as they were made, the disc is complete, and the build is the same bytes every time.
set -euo pipefail
build=$1
src=$2
fail=0
arc=$build/bin/kagero_arc
[[ -x $arc ]] || { echo "kagero_arc is not built"; exit 1; }
# Hold the sample lock for the whole check: it reads the build between two builds.
mkdir -p "$build"
exec 9>"$build/.sample.lock"
flock 9
export KAGERO_SAMPLE_LOCKED=1
bash "$src/tools/make_sample.sh" "$build" >/dev/null
stage=$build/sample-stage
# The generated files and what is packed from them (not the sys/ and save/ that a game run on
# the install folder writes).
hash_stage() {
  (cd "$build" && find sample-stage sample-disc sample-game/movie sample-game/*.arc -type f -exec md5sum {} + | LC_ALL=C sort)
}
first=$(hash_stage)

# Archive entry names are at most 31 bytes in Shift-JIS; sources are UTF-8 with LF only.
for f in "$stage"/gra/* "$stage"/snd/* "$src"/sample/script/* "$src"/sample/data/* "$src"/sample/system/*; do
  b=$(basename "$f")
  len=$(printf %s "$b" | iconv -f UTF-8 -t CP932 | wc -c)
  ((len <= 31)) || { echo "name too long for an archive: $b ($len bytes)"; fail=1; }
done
for f in "$src"/sample/script/* "$src"/sample/data/* "$src"/sample/system/* "$src"/sample/disc/*.txt; do
  iconv -f UTF-8 -t CP932 "$f" >/dev/null || { echo "$f does not convert to Shift-JIS"; fail=1; }
  if grep -q $'\r' "$f"; then echo "$f has CR line ends"; fail=1; fi
done

# Entries read back as made: a picture through LZSS, a definition file unscrambled to Shift-JIS CR LF.
cmp -s <("$arc" cat "$build/sample-game/gra.arc" ブランドロゴ.bmp) "$stage/gra/ブランドロゴ.bmp" ||
  { echo "gra.arc: ブランドロゴ.bmp does not read back"; fail=1; }
cmp -s <("$arc" cat "$build/sample-game/system.arc" system4.lib --system --unscramble) \
  <(iconv -f UTF-8 -t CP932 "$src/sample/system/system4.lib" | sed 's/$/\r/') ||
  { echo "system.arc: system4.lib does not read back as Shift-JIS with CR LF"; fail=1; }
n=$("$arc" list "$build/sample-game/gra.arc" | wc -l)
((n == $(ls "$stage/gra" | wc -l))) || { echo "gra.arc holds $n entries, the stage $(ls "$stage/gra" | wc -l) pictures"; fail=1; }

# The disc: the install menu's archive with the lists and its pictures.
[[ -s $build/sample-disc/instdata.arc ]] || { echo "missing instdata.arc"; fail=1; }
for list in instdata_f.txt instdata_c.txt inst1.bmp inst2.bmp; do
  "$arc" cat "$build/sample-disc/instdata.arc" "$list" --key inst >/dev/null || { echo "instdata.arc lacks $list"; fail=1; }
done

bash "$src/tools/make_sample.sh" "$build" >/dev/null
[[ $first == "$(hash_stage)" ]] || { echo "a second build made different bytes"; fail=1; }
exit $fail
