#!/usr/bin/env bash
# Seeds for wav_fuzz: short sounds of each format kagero_gen writes (WAV, Ogg, MP3).
set -euo pipefail
out=$1; bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/sounds.txt" <<'LIST'
mono.wav tone ms=40 rate=8000
stereo.wav noise ms=30 rate=11025 channels=2
tone.ogg tone ms=60 rate=8000
tone.mp3 tone ms=60 rate=32000
LIST
"$bin/kagero_gen" "$work/sounds.txt" "$work/out" >/dev/null
cp "$work/out"/* "$out/"
