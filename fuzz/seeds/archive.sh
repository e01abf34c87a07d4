#!/usr/bin/env bash
# Seeds for archive_fuzz: small archives made with kagero_arc, each prefixed with the key byte.
set -euo pipefail
out=$1; bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/bg"
printf 'hello\r\nworld\r\n' > "$work/src/a.txt"
printf 'name,1,2\r\n' > "$work/src/system1.lib"
for i in $(seq 1 200); do printf 'pixel%03d' $((i % 7)); done > "$work/src/bg/sky.bmp"
"$bin/kagero_arc" create "$work/plain.arc" --key "" "$work/src" >/dev/null
"$bin/kagero_arc" create "$work/data.arc" --lzss "$work/src" >/dev/null
"$bin/kagero_arc" create "$work/sys.arc" --lzss --system "$work/src" >/dev/null
{ printf '\x00'; cat "$work/plain.arc"; } > "$out/plain"
{ printf '\x01'; cat "$work/data.arc"; } > "$out/data"
{ printf '\x02'; cat "$work/sys.arc"; } > "$out/system"
