#!/usr/bin/env bash
# The sample game builds from its plain sources: every resource the engine asks for by name
# and every file its scripts and tables name is made, names fit the archives, and the build
# is the same bytes every time.
set -euo pipefail
build=$1
src=$2
fail=0
# Hold the sample lock for the whole check: it reads the stage between two builds.
mkdir -p "$build"
exec 9>"$build/.sample.lock"
flock 9
export KAGERO_SAMPLE_LOCKED=1
bash "$src/tools/make_sample.sh" "$build" >/dev/null
stage=$build/sample-stage
hash_stage() { (cd "$stage" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
first=$(hash_stage)

for n in ブランドロゴ.bmp title01.bmp top_parts.bmp main_sys01.bmp main_sys02.bmp main_sys03.bmp \
  main_textsys.bmp textsys_p.bmp name_chip.bmp message_idle.bmp choice.bmp backlog.bmp save.bmp load.bmp \
  SaveLoadパーツ.bmp dialog_item.bmp dlg_end.bmp dlg_title.bmp dlg_scene.bmp dlg_load.bmp dlg_save.bmp \
  dlg_update.bmp dlg_delete.bmp sys_def_base1.bmp sys_trtbg.bmp tarot_r99.bmp tarot_s99.bmp cg_view.bmp \
  scene_view.bmp sound_view.bmp view_cgpatrs.bmp sound_parts.bmp ＣＧサムネイル{1..7}.bmp 回想サムネイル{1..7}.bmp \
  雪.bmp 雪2.bmp 雪3.bmp chaha00.bmp chaha01.bmp chaha02.bmp 鍵.bmp; do
  [[ -f $stage/gra/$n ]] || { echo "missing picture $n"; fail=1; }
done
for n in title ok cancel change onmouse; do
  [[ -f $stage/snd/$n.ogg ]] || { echo "missing sound $n.ogg"; fail=1; }
done
for n in variable.csv 省略.csv name.csv iconlist.csv highlight.csv イベントＣＧリスト.csv サウンドリスト.csv \
  cg_sum{1..7}.csv scene_sum{1..7}.csv; do
  [[ -f $src/sample/data/$n ]] || { echo "missing table $n"; fail=1; }
done
for n in system1.lib system2.lib system3-1.lib system4.lib system5-1.lib system5-2.lib system6-4.lib; do
  [[ -f $src/sample/system/$n ]] || { echo "missing definition file $n"; fail=1; }
done
[[ -f $src/sample/script/main.txt ]] || { echo "missing main.txt"; fail=1; }

# Files the scripts, tables and definition files name.
while read -r n; do
  [[ -f $stage/gra/$n || -f $stage/snd/$n || -f $stage/movie/$n || -f $src/sample/script/$n ]] ||
    { echo "named but not made: $n"; fail=1; }
done < <(grep -ohP '[^\s,<>"]+\.(bmp|png|ogg|wav|mpg|txt)' "$src"/sample/script/*.txt "$src"/sample/data/*.csv \
  "$src"/sample/system/*.lib | LC_ALL=C sort -u)

# Jump targets of the scripts (labels of the same file) exist.
for f in "$src"/sample/script/*.txt; do
  missing=$(awk '
    { line = $0; sub(/\/\/.*/, "", line) }
    { while (match(line, /\[[^]]*\]/)) { labels[substr(line, RSTART + 1, RLENGTH - 2)] = 1; line = substr(line, RSTART + RLENGTH) } }
    { line = $0; sub(/\/\/.*/, "", line) }
    match(line, /<(Jump|JumpR) [^,>]+>/) { want[substr(line, RSTART + index(substr(line, RSTART), " "), RLENGTH - index(substr(line, RSTART), " ") - 1)] = FNR }
    match(line, /<(If) [^,>]+,/) { t = substr(line, RSTART + 4, RLENGTH - 5); want[t] = FNR }
    match(line, /<SltAdd [0-9]+,[^,>]+,/) { t = substr(line, RSTART, RLENGTH - 1); sub(/^<SltAdd [0-9]+,/, "", t); want[t] = FNR }
    match(line, /<TarotAdd [^>]*>/) { n = split(substr(line, RSTART + 10, RLENGTH - 11), a, ","); want[a[n]] = FNR }
    END { for (t in want) if (!(t in labels)) print FILENAME ":" want[t] ": no label [" t "]" }' "$f")
  [[ -z $missing ]] || { echo "$missing"; fail=1; }
done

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

if [[ -x $build/bin/kagero_arc ]]; then
  for a in msg gra snd dat system; do [[ -s $build/sample-game/$a.arc ]] || { echo "missing $a.arc"; fail=1; }; done
  [[ -s $build/sample-disc/instdata.arc ]] || { echo "missing instdata.arc"; fail=1; }
  arc=$build/bin/kagero_arc
  # Entries read back as made: a picture through LZSS, a definition file unscrambled to Shift-JIS CR LF.
  cmp -s <("$arc" cat "$build/sample-game/gra.arc" ブランドロゴ.bmp) "$stage/gra/ブランドロゴ.bmp" ||
    { echo "gra.arc: ブランドロゴ.bmp does not read back"; fail=1; }
  cmp -s <("$arc" cat "$build/sample-game/system.arc" system4.lib --system --unscramble) \
    <(iconv -f UTF-8 -t CP932 "$src/sample/system/system4.lib" | sed 's/$/\r/') ||
    { echo "system.arc: system4.lib does not read back as Shift-JIS with CR LF"; fail=1; }
  for list in instdata_f.txt instdata_c.txt inst1.bmp inst2.bmp; do
    "$arc" cat "$build/sample-disc/instdata.arc" "$list" --key inst >/dev/null || { echo "instdata.arc lacks $list"; fail=1; }
  done
  n=$("$arc" list "$build/sample-game/gra.arc" | wc -l)
  ((n == $(ls "$stage/gra" | wc -l))) || { echo "gra.arc holds $n entries"; fail=1; }
fi

bash "$src/tools/make_sample.sh" "$build" >/dev/null
[[ $first == "$(hash_stage)" ]] || { echo "a second build made different bytes"; fail=1; }
exit $fail
