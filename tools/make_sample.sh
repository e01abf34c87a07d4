#!/usr/bin/env bash
# Builds the sample game from sample/ into BUILD/sample-game (and the disc into BUILD/sample-disc).
#   pictures, sounds and movies: drawn and synthesised by kagero_gen from sample/*.txt
#   scripts, tables, definition files: sample/script, sample/data, sample/system (UTF-8, LF),
#   packed by kagero_arc, which turns them into Shift-JIS with CR LF.
# BUILD/sample-stage holds every source as the archives' five folders (msg, gra, snd, dat,
# system): the data folder of `kagero_ex_app --data-dir`.
set -euo pipefail
build=$(realpath -m "${1:-build}")
src=$(cd "$(dirname "$0")/.." && pwd)/sample
bin=$build/bin
stage=$build/sample-stage
game=$build/sample-game
disc=$build/sample-disc

# One build of the sample at a time in a build folder: the checks that read it (sample_game,
# lint_sample) run in parallel. A caller that already holds the lock says so in the environment.
if [[ -z ${KAGERO_SAMPLE_LOCKED:-} ]]; then
  mkdir -p "$build"
  exec 9>"$build/.sample.lock"
  flock 9
fi

for tool in kagero_gen kagero_arc; do
  if [[ ! -x $bin/$tool ]]; then
    echo "make_sample: $bin/$tool is missing; build first (make build)" >&2
    exit 1
  fi
done

# The stage's folders are made anew, the stage itself is kept: a game running on it with
# --data-dir (make author) goes on watching it and takes the new pictures and sounds.
mkdir -p "$stage"
rm -rf "${stage:?}"/{gra,snd,movie,inst,instdata,msg,dat,system}
mkdir -p "$game/movie" "$disc/movie"
"$bin/kagero_gen" "$src/pictures.txt" "$stage/gra"
"$bin/kagero_gen" "$src/sounds.txt" "$stage/snd"
"$bin/kagero_gen" "$src/movies.txt" "$stage/movie"
"$bin/kagero_gen" "$src/disc/pictures.txt" "$stage/inst"
# The text sources beside them, as written (UTF-8, LF): the stage is a whole data folder, which
# `kagero_ex_app --data-dir` reads in place of the archives (`make author`). They are links to
# sample/, so an edit of a script, table or definition file there is what the running game sees.
ln -s "$src/script" "$stage/msg"
ln -s "$src/data" "$stage/dat"
ln -s "$src/system" "$stage/system"

# Movies stay outside the archives, in the install folder's movie/ folder; ed.mpg ships only disguised.
cp "$stage/movie/op.mpg" "$stage/movie/ed.bmp" "$game/movie/"

# The readme is opened by the system's viewer on the player's machine: Shift-JIS with CR LF.
to_sjis_crlf() { iconv -f UTF-8 -t CP932 "$1" | sed 's/$/\r/' > "$2"; }
to_sjis_crlf "$src/disc/readme.txt" "$disc/readme.txt"

# pack OUT.arc DIR [options]: every file of DIR under its plain name.
pack() {
  local out=$1 dir=$2
  shift 2
  "$bin/kagero_arc" create "$out" "$@" "$dir/"
}
pack "$game/msg.arc" "$stage/msg" --text-crlf
pack "$game/gra.arc" "$stage/gra" --lzss
pack "$game/snd.arc" "$stage/snd"
pack "$game/dat.arc" "$stage/dat" --text-crlf
pack "$game/system.arc" "$stage/system" --system --text-crlf

# The disc: the install menu's own archive, the lists, and the files the lists copy.
mkdir -p "$stage/instdata"
cp "$src/disc/instdata_f.txt" "$src/disc/instdata_c.txt" "$stage/inst/inst1.bmp" "$stage/inst/inst2.bmp" "$stage/instdata/"
pack "$disc/instdata.arc" "$stage/instdata" --text-crlf --lzss --key inst
cp "$game"/*.arc "$disc/"
cp "$game/movie/"* "$disc/movie/"
# The programs the lists install (the game and the menu itself), the shortcuts' icon, and the
# optional setup program the menu starts after an installation.
cp "$bin/kagero_ex_app" "$bin/kagero_ex_menu" "$stage/inst/icon.png" "$disc/"
mkdir -p "$disc/setup"
install -m 755 "$src/disc/setup.sh" "$disc/setup/setup"
echo "make_sample: sample game ready in $game, disc in $disc"
