#!/usr/bin/env bash
# Seeds for movie_fuzz: a tiny MPEG-1 movie from kagero_gen and its disguised copy.
set -euo pipefail
out=$1; bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/movies.txt" <<'LIST'
key.bmp gradient size=4x4
m.mpg movie size=32x32 frames=3 fps=30
m.bmp disguise of=m.mpg key=key.bmp
LIST
"$bin/kagero_gen" "$work/movies.txt" "$work/out" >/dev/null
cp "$work/out/m.mpg" "$work/out/m.bmp" "$out/"
