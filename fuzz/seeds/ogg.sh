#!/usr/bin/env bash
# Seeds for ogg_fuzz: small Ogg Vorbis sounds from kagero_gen, mono and stereo.
set -euo pipefail
out=$1; bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/sounds.txt" <<'LIST'
mono.ogg tone ms=80 rate=8000
stereo.ogg voice ms=80 rate=11025 channels=2
LIST
"$bin/kagero_gen" "$work/sounds.txt" "$work/out" >/dev/null
cp "$work/out"/* "$out/"
