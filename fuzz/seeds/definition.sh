#!/usr/bin/env bash
# Seeds for definition_fuzz: small definition tables (key byte, layout byte, then the text).
set -euo pipefail
out=$1
{ printf '\x00\x91'; printf '説明,動作\r\n左クリック,決定\r\n右クリック,取消\r\nEnter,決定2\r\n' | iconv -f UTF-8 -t CP932; } >"$out/keys"
{ printf '\x00\x40'; printf 'name,1,2\r\n x , -12,+7,2147483648\r\n,,\r\nlast' ; } >"$out/numbers"
{ printf '\x00\x20'; printf 'a\nb,c\r\n\r\n\x81\x2c,\x83\x5c\n'; } >"$out/sjis"
