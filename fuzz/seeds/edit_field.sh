#!/usr/bin/env bash
# Seeds for edit_field_fuzz: a Shift-JIS text with keys that type, move and delete.
set -euo pipefail
out=$1
# Text field, "湊a" (Shift-JIS 0x98 0x91), then Left, Backspace, Shift, K, Shift up, Delete.
printf '\x00\x98\x91a\x00\x00\x25\x00\x08\x00\x10\x00\x4b\x01\x10\x00\x2e' >"$out/text.bin"
# Digits field: 12, then A, 3, Home, Delete.
printf '\x0112\x00\x00\x41\x00\x33\x00\x24\x00\x2e' >"$out/digits.bin"
# A broken text: a lone lead byte at the end.
printf '\x00ab\x81\x00\x00\x08\x00\x25\x00\x27' >"$out/broken.bin"
