#!/usr/bin/env bash
# Seeds for mp3_fuzz: small MP3 sounds from kagero_gen and one streamed WAV.
set -euo pipefail
out=$1; bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/sounds.txt" <<'LIST'
mono.mp3 tone ms=80 rate=32000
stereo.mp3 music notes=E5,- tempo=300 rate=44100 channels=2
pcm.wav tone ms=40 rate=8000
LIST
"$bin/kagero_gen" "$work/sounds.txt" "$work/out" >/dev/null
cp "$work/out"/* "$out/"
